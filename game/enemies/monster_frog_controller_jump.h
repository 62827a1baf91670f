#pragma once
// The hopping patrol frog: the walking frog's patrol with a step of 0.33 units
// a frame and the same 6 s pauses. Nothing kills it: it ignores every particle.
#include "game/enemies/frog_patrol.h"

namespace tamburo {

class MonsterFrogControllerJump : public FrogPatrol {
    TAMBURO_COMPONENT(MonsterFrogControllerJump)
public:
    MonsterFrogControllerJump() : FrogPatrol(kStep) {}

    static constexpr float kStep = 0.33f;  // units per frame

    void reflect(Reflector& r) override { reflect_patrol(r); }

protected:
    void start() override { start_patrol(); }
    void update() override;
};

}  // namespace tamburo
