#include "game/enemies/water_frog_army.h"

#include "engine/core/game_services.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/enemies/boss_frog.h"
#include "game/enemies/enemy_death.h"
#include "game/names.h"

namespace tamburo {

namespace {
constexpr const char* kRush = "attack";  // trigger
constexpr const char* kDie = "dead";     // trigger
}  // namespace

void WaterFrogArmy::reflect(Reflector& r) {
    r.field("targetFocus", targetFocus);
    r.field("targetPlayer", targetPlayer);
    r.field("animator", animator);
    r.field("frogCollider", frogCollider);
    r.field("focus", focus);
    r.field("dead", dead);
    r.field("defaultX", defaultX);
    r.field("defaultY", defaultY);
    r.field("defaultZ", defaultZ);
    r.op("StartDefault", &WaterFrogArmy::StartDefault);
}

// At the frog's first activation, not at every one: the boss's call reactivates
// frogs that keep their state.
void WaterFrogArmy::awake() {
    current = this;
    animator = object().get_component<Animator>();
    frogCollider = object().get_component<Collider>();
    if (frogCollider.empty()) warn_once("the army frog has no collider: nothing can touch it");
    focus = false;
    dead = false;
    startSpot = object().position();
    startTurn = object().rotation();
    startSolid = IsSolid();
}

void WaterFrogArmy::OnContinue(const ContinueEvent& event) {
    if (!event.enemiesBack) return;
    continuedAt = engine().time.time;
    if (dead) return;
    Object& frog = object();
    frog.set_position(startSpot);
    frog.set_rotation(startTurn);
    focus = false;
    SetSolid(startSolid);
}

void WaterFrogArmy::update() {
    // Every move here is so much per frame: a frozen game holds the frog still.
    const Time& t = engine().time;
    if (t.time_scale == 0) return;
    Object& frog = object();
    if (dead) {
        enemy::tumble(frog, t.delta_time);
        return;
    }
    const Vec3 hero = targetPlayer->position();
    frog.look_at(hero);
    // At 60 frames a second the rush covers 0.2 * 60 = 12 units a second and the creep 0.01 * 60 =
    // 0.6.
    if (focus)
        frog.set_position(move_towards(frog.position(), hero, kRushStep));
    else
        frog.set_position(move_towards(frog.position(), targetFocus->position(), kCreepStep));
}

// Clears the two flags only; position, collider mode and animator stay as they are.
void WaterFrogArmy::StartDefault() {
    focus = false;
    dead = false;
}

void WaterFrogArmy::on_trigger_enter(Collider& other) {
    Object& o = other.object();
    if (o.name == names::object::TargetAttack) {
        SetSolid(true);
        focus = true;
        Fire(kRush);
    } else if (o.tag == names::tag::Player) {
        SetSolid(true);
    }
}

void WaterFrogArmy::on_collision_enter(const Collision& c) {
    // Once a wall has made the frog a trigger volume, this class makes it solid again only in
    // on_trigger_enter.
    if (c.other && c.other->tag == names::tag::dinding) SetSolid(false);
}

void WaterFrogArmy::on_particle_collision(Object& other) {
    if (!enemy::is_hero_attack(other)) return;
    // A tumbling frog is already dead: one kill, one reset, one leap order.
    if (dead) return;
    if (object().name == names::object::monster1_4) run(BossAttack());
    SetSolid(false);
    Fire(kDie);
    dead = true;
    run(FrogDead());
}

Sequence WaterFrogArmy::BossAttack() {
    co_await wait(kLeapOrderDelay);
    // The boss leaps faster than the hero runs: after a continue it waits its turn.
    while (engine().time.time < continuedAt + kContinueGrace) co_await next_frame();
    if (BossFrog* boss = optional(BossFrog::current, "the kill orders no leap")) boss->StartAttackJump();
}

Sequence WaterFrogArmy::FrogDead() {
    co_await wait(kResetDelay);
    // awake does not run again on reactivation, so without this reset the frog would come back
    // still tumbling.
    focus = false;
    dead = false;
    Object& frog = object();
    frog.set_position({defaultX, defaultY, defaultZ});
    frog.set_rotation(Quat::identity());
    // Last: switching the frog off ends this sequence.
    frog.set_active(false);
}

void WaterFrogArmy::SetSolid(bool solid) {
    if (Collider* c = frogCollider.get()) c->set_trigger(!solid);
}

bool WaterFrogArmy::IsSolid() const {
    const Collider* c = frogCollider.get();
    return !c || !c->is_trigger();
}

void WaterFrogArmy::Fire(const char* trigger) {
    if (Animator* a = animator.get()) a->set_trigger(trigger);
}

}  // namespace tamburo
