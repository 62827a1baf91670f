#pragma once
// The hero of the chase stage "Game_7". Only what the stage controller's
// continue reaches is declared so far; the chase stage brings the real class
// and replaces this header. Until then no scene can hold one, `current` stays
// empty and every call through it throws MissingReference, which the engine
// logs. The bodies below never run; they only let calls link.
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace tamburo {

class PlayerFullControllerRun : public Behaviour {
    TAMBURO_CURRENT(PlayerFullControllerRun)
public:
    Handle<Animator> animator;   // the hero's own animator
    bool fallWall = false;       // joystick input is ignored (walls, fall zones)
    bool finishLoop = true;      // the stage-complete report is still to be made
    Handle<Collider> pCollider;  // the hero's own collider; a trigger while it drops through a fall zone

    void Jump() { error_once("Jump: the chase-stage hero is not built yet"); }
    void Attack() { error_once("Attack: the chase-stage hero is not built yet"); }
};

}  // namespace tamburo
