#pragma once
// A whale that swims with a navigation agent: its walk animation follows the
// agent's speed through the animator float "velocity".
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/scene/nav_agent.h"

namespace tamburo {

class WhaleControl : public Behaviour {
    TAMBURO_COMPONENT(WhaleControl)
public:
    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    Handle<NavMeshAgent> nav{"nav"};  // its own, taken at scene start
    Handle<Animator> anim{"anim"};    // its own, taken at scene start
    float alertness = 5;              // no effect
    float speedNormal = 1;            // the agent's speed and the animator's playback speed
};

}  // namespace tamburo
