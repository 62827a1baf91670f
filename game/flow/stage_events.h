#pragma once
// What the stage controller tells the rest of its stage: the hero's death, a
// game over, a continue from the checkpoint and the finish. A behaviour that
// answers to them (the wolves of the chase, the boss's army) derives from
// StageListener as well as from Behaviour; the stage controller tells every
// active one in its scene, so that it never needs to know who listens.
#include "engine/core/math.h"

namespace tamburo {

// A continue: where the hero stands up again, and whether the stage sends its
// enemies back to where they started (GameControl::continueSendsEnemiesBack).
struct ContinueEvent {
    Vec3 heroAt;
    bool enemiesBack = false;
};

class StageListener {
public:
    virtual ~StageListener() = default;
    // The hero died and lives are left: the death panel shows.
    virtual void OnHeroDied() {}
    // The hero died with no life left: the game-over panel shows.
    virtual void OnGameOver() {}
    // The hero stands up again at the checkpoint.
    virtual void OnContinue(const ContinueEvent&) {}
    // The stage is won.
    virtual void OnStageFinished() {}
};

}  // namespace tamburo
