/*
 * Plays one stretch of the story as a chain of sequences, each of which waits, makes its change
 * and starts the next: ValidateCamera, StartCamera, StartBoom, StartCamera5. They only set flags
 * and switch objects; update reads the flags every frame and does the turning. camera3 and camera5
 * are reached through CameraFocus::current, so that instance must have started before the chain
 * needs them.
 */
#include "game/story/camera_rotator.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "game/story/camera_focus.h"

namespace tamburo {

void CameraRotator::start() {
    current = this;
    lookPanda = false;
}

void CameraRotator::update() {
    const float dt = engine().time.delta_time;
    // Scaling by the frame time keeps the rate steady: a speed of 20 over a 0.05 s frame turns 1
    // degree.
    if (validateRotate) object().rotate({0, speed * dt, 0});
    if (!lookPanda) return;
    // The flag is never cleared: these steps go on after camera3 has gone off.
    if (Object* orbit = camera.get()) orbit->set_active(false);
    Object& turning = *CameraFocus::current->camera3;
    Object* heli = optional(heliTransform, "camera3 keeps its heading");
    if (!heli) return;
    Quat towards = Quat::look_rotation(heli->position() - turning.position());
    // Each frame closes a fraction of the angle still left, so the turn slows as it nears the
    // helicopter: 0.2 * 0.05 s is 1 %, or 0.9 degrees of a remaining 90.
    turning.set_rotation(slerp(turning.rotation(), towards, kTurnRate * dt));
}

Sequence CameraRotator::ValidateCamera() {
    co_await wait(5);
    validateRotate = true;
    run(StartCamera());
}

Sequence CameraRotator::StartCamera() {
    co_await wait(7.5f);
    validateRotate = false;
    lookPanda = true;
    run(StartBoom());
}

Sequence CameraRotator::StartBoom() {
    co_await wait(7);
    sphereTransform->set_active(true);
    run(StartCamera5());
}

Sequence CameraRotator::StartCamera5() {
    co_await wait(2);
    CameraFocus& cameras = *CameraFocus::current;
    // The new camera goes on before the old one goes off, so the shot is never left with neither.
    cameras.camera5->set_active(true);
    cameras.camera3->set_active(false);
}

Sequence CameraRotator::StopLookUpCamera() { co_await wait(4.5f); }

void CameraRotator::reflect(Reflector& r) {
    r.field("speed", speed);
    r.field("validateRotate", validateRotate);
    r.field("camera", camera);
    r.field("heliTransform", heliTransform);
    r.field("pandaTransform", pandaTransform);
    r.field("jasperTransform", jasperTransform);
    r.field("sphereTransform", sphereTransform);
}

}  // namespace tamburo
