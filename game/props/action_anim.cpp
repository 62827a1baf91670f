/*
 * Turns three parameterless actions into fixed values of one animator parameter, all written
 * through SetSpeed to the animator found in awake.
 */
#include "game/props/action_anim.h"

#include "engine/core/object.h"

namespace tamburo {

void ActionAnim::reflect(Reflector& r) {
    r.op("Idle", &ActionAnim::Idle);
    r.op("Walk", &ActionAnim::Walk);
    r.op("Run", &ActionAnim::Run);
}

void ActionAnim::awake() {
    animator = object().get_component<Animator>();
    if (animator.empty()) warn_once("its object has no animator; Idle, Walk and Run do nothing");
}

void ActionAnim::Idle() { SetSpeed(0); }
void ActionAnim::Walk() { SetSpeed(0.5f); }
void ActionAnim::Run() { SetSpeed(1); }

void ActionAnim::SetSpeed(float value) {
    // Without an animator the value is dropped silently; awake has already given the warning.
    if (Animator* a = animator.get()) a->set_float("Speed", value);
}

}  // namespace tamburo
