/*
 * Gives the agent and the animator the same speed once, then reports the agent's actual speed to
 * the animator each frame. Both components must sit on this object.
 */
#include "game/props/whale_control.h"

#include "engine/core/object.h"

namespace tamburo {

void WhaleControl::reflect(Reflector& r) {
    r.field("alertness", alertness);
    r.field("speedNormal", speedNormal);
}

void WhaleControl::start() {
    nav = object().get_component<NavMeshAgent>();
    anim = object().get_component<Animator>();
    nav->speed = speedNormal;
    anim->speed = speedNormal;
}

void WhaleControl::update() { anim->set_float("velocity", nav->velocity().length()); }

}  // namespace tamburo
