#pragma once
// The hero of the endless-run stage "Game_8". Only what the stage controller
// reaches is declared so far: running, lanes and jumps come with that stage.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class PlayerControllerEndlessRun : public Behaviour {
    TAMBURO_CURRENT(PlayerControllerEndlessRun)
public:
    // The run is over (a death, or the stage time ran out); stops the track.
    bool dead = false;
};

}  // namespace tamburo
