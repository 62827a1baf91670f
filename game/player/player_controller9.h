#pragma once
// The hero of the final stage "Game_9": the ordinary hero, with a camera that
// looks at a point higher above the hero, and its own reaction to the final
// boss's magic. When particles of an emitter tagged "particleMagic" hit it, the
// boss's shard effect shows (also on a hero already down, for 1.5 s), and a
// living hero stops the boss's stream and dies.
//
// The final stage has no checkpoint and the boss gives up attacking a fallen
// hero, so this hero is not brought back by the death panel's Continue: it
// stays down until the stage is retried.
#include "engine/core/current.h"
#include "game/player/player_full_controller.h"

namespace tamburo {

class PlayerController9 : public PlayerFullController {
    TAMBURO_COMPONENT(PlayerController9)
    TAMBURO_CURRENT(PlayerController9)
public:
    static constexpr float kShardShown = 1.5f;  // seconds the shard effect shows after a magic hit

    PlayerController9() { cameraLookLift = {0, 2, 0}; }
    bool CanContinue() const override { return false; }

protected:
    void start() override;
    void on_particle_collision(Object& other) override;

private:
    Sequence ParticleMagicDelay();
};

}  // namespace tamburo
