/*
 * Turns the hero's entry into a delayed call to the current lurking frog.
 */
#include "game/enemies/look_target_player.h"

#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "game/enemies/monster_frog_attack.h"
#include "game/names.h"

namespace tamburo {

void LookTargetPlayer::on_trigger_enter(Collider& other) {
    if (other.object().tag == names::tag::Player) run(AttackTarget());
}

Sequence LookTargetPlayer::AttackTarget() {
    co_await wait(kAlertDelay);
    // Looked up after the wait, not at entry, so the frog that is current at that moment gets the
    // alert.
    if (MonsterFrogAttack* frog =
            optional(MonsterFrogAttack::current, "the stage has no lurking frog to alert; the zone only watches"))
        frog->GetTargetAndAttack();
}

}  // namespace tamburo
