/*
 * Steers the lurking frog from two flags that its events set and update() reads each frame. The
 * alert raises attack and a touch of the hero clears it, while the facing goes on either way.
 * Sparks set dead, which outranks both: from then on update() only tumbles the body until
 * FrogDead() switches it off.
 */
#include "game/enemies/monster_frog_attack.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/enemies/enemy_death.h"
#include "game/names.h"

namespace tamburo {

void MonsterFrogAttack::reflect(Reflector& r) {
    r.field("focusTarget", focusTarget);
    r.field("animator", animator);
    r.field("frogCollider", frogCollider);
    r.op("GetTargetAndAttack", &MonsterFrogAttack::GetTargetAndAttack);
}

void MonsterFrogAttack::start() {
    current = this;
    dead = false;
    attack = false;
    animator = object().get_component<Animator>();
    frogCollider = object().get_component<Collider>();
}

void MonsterFrogAttack::SetWalk(bool on) {
    if (Animator* a = optional(animator, "the frog rushes without its walking animation")) a->set_bool("walk", on);
}

void MonsterFrogAttack::update() {
    const Time& time = scene().time();
    // The rush step and the tumble's spin are per frame, not per second, so a zero time scale
    // would not stop them by itself.
    if (time.time_scale == 0) return;
    Object& self = object();
    // Checked before the target, so an alert that arrives after death can raise attack but moves
    // nothing.
    if (dead) {
        enemy::tumble(self, time.delta_time);
        return;
    }
    Object* to = optional(focusTarget, "the frog has no one to face or rush at");
    if (!to) return;
    const Vec3 at = to->position();
    // When both points coincide there is no direction to look in, so the frog keeps its facing.
    if (at != self.position()) self.look_at(at);
    // From 0.5 units away the rush takes steps of 0.2, 0.2 and 0.1, landing on the target without
    // overshooting.
    if (attack) self.set_position(move_towards(self.position(), at, kStep));
}

void MonsterFrogAttack::GetTargetAndAttack() {
    SetWalk(true);
    attack = true;
}

void MonsterFrogAttack::on_collision_enter(const Collision& c) {
    if (!c.other || c.other->tag != names::tag::Player) return;
    attack = false;
    SetWalk(false);
}

void MonsterFrogAttack::on_particle_collision(Object& other) {
    if (!enemy::is_hero_attack(other)) return;
    enemy::struck(object(), optional(frogCollider, "the killed frog keeps a solid body"), animator.get(), dead);
    run(FrogDead());
}

Sequence MonsterFrogAttack::FrogDead() {
    co_await wait(enemy::kVanishDelay);
    object().set_active(false);
}

}  // namespace tamburo
