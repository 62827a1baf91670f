#pragma once
// Writes a log line for every contact of its object, naming the other tag.
#include "engine/core/behaviour.h"

namespace tamburo {

class AttackPlayerController : public Behaviour {
    TAMBURO_COMPONENT(AttackPlayerController)
protected:
    void on_collision_enter(const Collision& c) override;
    void on_trigger_enter(Collider& other) override;
};

}  // namespace tamburo
