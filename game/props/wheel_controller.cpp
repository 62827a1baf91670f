/*
 * Turns by direction times speed times frame time, so a longer direction vector turns faster: (0,
 * 0, 2) at speed 45 gives 90 degrees a second.
 */
#include "game/props/wheel_controller.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"

namespace tamburo {

void WheelController::reflect(Reflector& r) {
    r.field("rotateDirection", rotateDirection);
    r.field("rotateSpeed", rotateSpeed);
    r.field("isRotating", isRotating);
}

void WheelController::update() {
    if (isRotating) object().rotate(rotateDirection * rotateSpeed * engine().time.delta_time);
}

}  // namespace tamburo
