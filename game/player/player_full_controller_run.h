#pragma once
// The hero of the chase stage "Game_7", where a wolf runs after it. It is the
// ordinary hero (running, jumping, attacking, the stage buttons, continue all
// come from PlayerFullController, so PlayerFullController::current is the chase
// hero in its stage as well) with these differences:
//  - the camera sits higher and farther back, (0, 5, 7), looking at the hero's
//    position + (0, 2, 0), to show the wolf behind it;
//  - every attack press is accepted (no refusal period); presses before the
//    hero stands give one attack;
//  - a first jump made while an attack waits rises at JumpForce without the jump
//    sound or animation, and opens no roll-jump window;
//  - a "barrel_01" bounce does not clear the jump state first: the hero bounces
//    only when a jump is possible, and the bounce is a roll jump within the
//    window of a first jump;
//  - traps and enemy magic do nothing to it.
#include "game/player/player_full_controller.h"

namespace tamburo {

class PlayerFullControllerRun : public PlayerFullController {
    TAMBURO_COMPONENT(PlayerFullControllerRun)
    TAMBURO_CURRENT(PlayerFullControllerRun)
public:
    PlayerFullControllerRun();

protected:
    void start() override;
    void on_collision_enter(const Collision& c) override;
    // Enemy magic does not reach the chase hero.
    void on_particle_collision(Object&) override {}
};

}  // namespace tamburo
