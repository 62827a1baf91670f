/*
 * Spins the object in step with frame time: speed 90 over 0.02 s turns it 1.8 degrees.
 */
#include "game/props/rotator.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace tamburo {

void Rotator::update() {
    const float a = speed * scene().time().delta_time;
    if (a != 0) object().rotate({0, a, 0});
}

}  // namespace tamburo
