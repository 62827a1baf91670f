/*
 * Moves the camera in a fixed order each frame: follow the target, orbit, slide, reset, zoom.
 * Following comes first so that the orbit turns about the target's current position. It measures
 * from the position start() stored, without which the first step would be a jump.
 */
#include "game/props/rotate_cam_frog.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/ui/input.h"

namespace tamburo {

void RotateCamFrog::reflect(Reflector& r) { r.field("targetObj", targetObj); }

void RotateCamFrog::start() {
    targetPos = targetObj->position();
    defaultPosition = object().position();
}

void RotateCamFrog::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Object& cam = object();
    const Quat q = Quat::angle_axis(degrees, axis);
    // Turning the offset and the heading by the same rotation keeps the distance and the target's
    // place in view.
    cam.set_position(point + q * (cam.position() - point));
    cam.set_rotation(q * cam.rotation());
}

void RotateCamFrog::update() {
    Object& cam = object();
    const Input& input = engine().input();
    const float dt = engine().time.delta_time;

    const Vec3 now = targetObj->position();
    cam.translate(now - targetPos);
    targetPos = now;

    const float mx = input.axis("Mouse X"), my = input.axis("Mouse Y");
    if (input.mouse_button(0)) {
        RotateAround(targetPos, Vec3::up(), mx * dt * moveSpeed);
        RotateAround(targetPos, cam.right(), my * dt * moveSpeed);
    }
    if (input.mouse_button(1)) {
        cam.translate({0, my * dt, 0}, true);
        cam.translate({mx * dt, 0, 0}, true);
    }
    if (input.key_down("space")) {
        // A fixed place in the world, even if the target has moved since scene start.
        cam.set_position(defaultPosition);
        cam.look_at(targetPos);
    }
    // The wheel's turn is a distance of its own, the same at any frame rate.
    cam.translate({0, 0, input.axis("Mouse ScrollWheel")}, true);
}

}  // namespace tamburo
