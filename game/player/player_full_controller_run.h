#pragma once
// The hero of the chase stage "Game_7". Only what the stage controller's
// continue reaches is here so far; the chase stage brings the real class and
// replaces this header. It is the ordinary hero with the chase's differences:
// running, jumping, attacking, the stage buttons and continue come from
// PlayerFullController, so PlayerFullController::current is the chase hero in
// its stage as well.
#include "game/player/player_full_controller.h"

namespace tamburo {

class PlayerFullControllerRun : public PlayerFullController {
    TAMBURO_CURRENT(PlayerFullControllerRun)

protected:
    void start() override {
        PlayerFullController::start();
        current = this;
    }
};

}  // namespace tamburo
