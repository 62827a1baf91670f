/*
 * Steps the shared patrol once a frame, held back here at time scale 0 because the step ignores
 * frame time.
 */
#include "game/enemies/monster_frog_controller_jump.h"

#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace tamburo {

void MonsterFrogControllerJump::update() {
    if (scene().time().time_scale == 0) return;
    patrol();
}

}  // namespace tamburo
