/*
 * Adapts the shared hero by setting its tuning data at construction and dropping trap contacts
 * before the base class handles them.
 */
#include "game/player/player_full_controller_run.h"

#include "engine/core/object.h"
#include "game/names.h"

namespace tamburo {

PlayerFullControllerRun::PlayerFullControllerRun() {
    cameraOffset = {0, 5, 7};
    cameraLookLift = {0, 2, 0};
    // At zero, Attack() returns before it sets attackDelay or starts the timer.
    attackRefusal = 0;
    bounceResetsJump = false;
    quietJumpWhileAttackWaits = true;
}

void PlayerFullControllerRun::start() {
    PlayerFullController::start();
    // The base start() fills PlayerFullController::current; this fills the current of this class.
    current = this;
}

void PlayerFullControllerRun::on_collision_enter(const Collision& c) {
    // Traps do nothing to the chase hero.
    if (c.other && c.other->tag == names::tag::trap) return;
    PlayerFullController::on_collision_enter(c);
}

}  // namespace tamburo
