/*
 * Turns the object by an angle worked out afresh each frame.
 */
#include "game/props/rotate_obstacles.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace tamburo {

void RotateObstacles::reflect(Reflector& r) {
    r.field("secondTime", secondTime);
    r.field("rotateBack", rotateBack);
}

void RotateObstacles::update() {
    // With secondTime 0.01 and a frame of 0.02 s, the angle is 100 x 0.03 = 3 degrees.
    const float a = 100 * (scene().time().delta_time + secondTime);
    if (a == 0) return;
    object().rotate(rotateBack ? Vec3{a, 0, 0} : Vec3{0, a, 0});
}

}  // namespace tamburo
