#pragma once
// A watch zone (a trigger volume): each time the hero (tag "Player") enters
// it, 1.5 s later the stage's lurking frog, `MonsterFrogAttack.current`, is
// alerted and rushes, even if the hero has left the zone meanwhile. Every
// entry starts its own alert.
#include "engine/core/behaviour.h"

namespace tamburo {

class LookTargetPlayer : public Behaviour {
    TAMBURO_COMPONENT(LookTargetPlayer)
public:
    Sequence AttackTarget();

    static constexpr float kAlertDelay = 1.5f;

protected:
    void on_trigger_enter(Collider& other) override;
};

}  // namespace tamburo
