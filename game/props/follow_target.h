#pragma once
// An object that homes in on the hero: at scene start it takes the object
// named "Player" as its target (whatever the scene gave), then steps straight
// towards it by at most 0.2 units every frame. The step is per frame, not
// scaled by the frame time, so it keeps moving while the game is paused. The
// flying burgers of the loot tables use it.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class FollowTarget : public Behaviour {
    TAMBURO_COMPONENT(FollowTarget)
    TAMBURO_CURRENT(FollowTarget)
public:
    Handle<Object> target{"target"};  // the object moved to; empty when the scene has no "Player"

    void reflect(Reflector& r) override;

    static constexpr float kStep = 0.2f;  // units per frame

protected:
    void start() override;
    void update() override;
};

}  // namespace tamburo
