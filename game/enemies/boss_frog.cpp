#include "game/enemies/boss_frog.h"

#include <vector>

#include "engine/core/game_services.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/enemies/enemy_death.h"
#include "game/enemies/water_frog_army.h"
#include "game/flow/boss_health.h"
#include "game/flow/game_control.h"
#include "game/names.h"
#include "game/player/hero.h"

namespace tamburo {

namespace {
constexpr const char* kCalling = "attack1";  // bool: calling the army, walking home
constexpr const char* kLeaping = "attack";   // bool: leaping at the hero; never set back
// The walk home ends within this distance of the home spot: the physics world
// hands placements back with rounding, so exact equality may never come.
constexpr float kArrived = 1e-4f;
// The boss's tumble once dead: it rises slowly and hardly turns.
constexpr enemy::Tumble kBossTumble{.rise = {0, 0.3f, 0}, .turn = 0.3f};
}  // namespace

void BossFrog::reflect(Reflector& r) {
    r.field("focusTarget", focusTarget);
    r.field("defaultPosition", defaultPosition);
    r.field("positionDamage", positionDamage);
    r.field("attackParticle", attackParticle);
    r.state("anim", anim);
    r.state("phase", phase);
    r.state("heldReaction", heldReaction);
    r.state("validate", validate);
    r.state("health", health);
    r.field("healthBar", healthBar);
    r.state("attackValidate", attackValidate);
    r.op("StartAttackJump", &BossFrog::StartAttackJump);
}

void BossFrog::start() {
    health = boss_health::Read(engine().store());
    ShowHealth();
    SetAttackEffect(false);
    current = this;
    phase = Phase::AtHome;
    heldReaction = Phase::AtHome;
    validate = true;
    attackValidate = true;
    anim = object().get_component<Animator>();
    if (anim.empty()) warn_once("the boss has no animator; it fights without its poses");
    run(StartAttack());
}

void BossFrog::update() {
    // Every move here is so much per frame: a frozen game holds the boss still.
    if (engine().time.time_scale == 0) return;
    if (phase == Phase::Dead) {
        Tumble();
        return;
    }
    Object& boss = object();
    const Vec3 hero = focusTarget->position();
    boss.look_at(hero);
    switch (phase) {
        case Phase::Leaping:
            boss.set_position(move_towards(boss.position(), hero, kLeapStep));
            return;
        case Phase::Returning: {
            const Vec3 home = defaultPosition->position();
            boss.set_position(move_towards(boss.position(), home, kLeapStep));
            if (distance(boss.position(), home) <= kArrived) {
                run(ReadyAttack());
                phase = Phase::AtHome;
            }
            return;
        }
        case Phase::ThrownBack:
            boss.set_position(move_towards(boss.position(), positionDamage->position(), kThrowStep));
            if (validate) {
                // The throw-up phase: up and spinning, and every frame of it re-arms the hit.
                boss.translate({0, kThrowRise, 0});
                boss.rotate({kThrowSpin, 0, 0});
                attackValidate = true;
            }
            return;
        case Phase::AtHome:
        case Phase::Dead:
            return;
    }
}

void BossFrog::Tumble() { enemy::tumble(object(), engine().time.delta_time, kBossTumble); }

void BossFrog::on_particle_collision(Object& other) {
    if (!enemy::is_hero_attack(other)) return;
    // A dead boss is out of the fight: another hit would start its death, the
    // reward boxes and the stage complete a second time.
    if (phase == Phase::Dead) return;
    if (attackValidate) {
        health -= kHitDamage;
        ShowHealth();
        attackValidate = false;
        boss_health::Write(engine().store(), health);
    }
    if (health < 0) {
        heldReaction = Reaction();
        phase = Phase::Dead;
        run(BossDie());
        return;
    }
    // The hit ends a leap; a walk home already under way goes on, anything else is thrown back.
    phase = Reaction() == Phase::Returning ? Phase::Returning : Phase::ThrownBack;
    // Every hit starts its own pair, also one that took no health.
    run(DamageValidate());
    run(DelayBackPosition());
}

void BossFrog::StartAttackJump() {
    SetAttackEffect(false);
    SetAnim(kLeaping, true);
    validate = true;
    if (phase == Phase::Dead) return;  // a dead boss leaps no more
    if (phase != Phase::Leaping) heldReaction = Reaction();
    phase = Phase::Leaping;
}

void BossFrog::OnContinue(const ContinueEvent& event) {
    if (!event.enemiesBack || phase != Phase::Leaping) return;
    phase = Phase::Returning;
    SetAttackEffect(false);
    SetAnim(kCalling, true);
}

// --- timed sequences ----------------------------------------------------------------

Sequence BossFrog::StartAttack() {
    SetAttackEffect(false);
    SetAnim(kCalling, true);
    co_await wait(kArmyCallDelay);
    for (Object* parent : scene().find_all_with_tag(names::tag::monster_parent)) {
        const std::vector<Object*> frogs = parent->children();
        for (Object* frog : frogs) {
            // The frog first activated last is the one the call sends rushing.
            if (WaterFrogArmy* rusher = WaterFrogArmy::current.get())
                rusher->focus = true;
            else
                warn_once("no army frog has been active yet: the call sends none of them rushing");
            frog->set_active(true);
        }
    }
    run(ActionAttack());
}

Sequence BossFrog::ActionAttack() {
    co_await wait(kAttackEffectDelay);
    SetAttackEffect(true);
    SetAnim(kCalling, false);
}

Sequence BossFrog::DelayAttack() {
    co_await wait(kRecallDelay);
    run(StartAttack());
}

Sequence BossFrog::DelayBackPosition() {
    co_await wait(kBackDelay);
    // Only a reaction still going on turns into the walk home. An earlier hit's
    // wait that ends after the boss is home again would leave it "returning"
    // for good: every later hit would send it home at once, never throwing it
    // up, so no hit would ever be armed again and the boss could not be beaten.
    if (Reaction() == Phase::AtHome) co_return;
    SetAttackEffect(false);
    SetAnim(kCalling, true);
    (phase == Phase::Leaping || phase == Phase::Dead ? heldReaction : phase) = Phase::Returning;
}

Sequence BossFrog::ReadyAttack() {
    co_await wait(kReadyDelay);
    SetAttackEffect(true);
    SetAnim(kCalling, false);
    run(DelayAttack());
}

Sequence BossFrog::DamageValidate() {
    co_await wait(kThrowUpPhase);
    validate = false;
}

Sequence BossFrog::BossDie() {
    co_await wait(kBoxesDelay);
    for (Object* parent : scene().find_all_with_tag(names::tag::box_item)) {
        const std::vector<Object*> boxes = parent->children();
        for (Object* box : boxes) box->set_active(true);
    }
    run(Finish());
}

Sequence BossFrog::Finish() {
    co_await wait(kFinishDelay);
    // A hero that is down when the time comes wins once it is back on its feet
    // (continue at the checkpoint); the stage would otherwise be lost for good.
    while (HeroDead()) co_await next_frame();
    GameControl::current->Finished();
    object().set_active(false);
}

// --- helpers --------------------------------------------------------------------------

bool BossFrog::HeroDead() {
    Hero* hero = optional(Hero::current, "the stage is won without asking for the hero");
    return hero && hero->IsDead();
}

void BossFrog::ShowHealth() {
    // A saved value below 0 (a boss that died) or above 1 still draws a sane bar.
    if (Image* bar = optional(healthBar, "the boss's health is not shown")) bar->fill_amount = clamp01(health);
}

void BossFrog::SetAttackEffect(bool playing) {
    ParticleSystem* effect = optional(attackParticle, "the boss attacks without its effect");
    if (!effect) return;
    if (playing)
        effect->play();
    else
        effect->stop();
}

void BossFrog::SetAnim(const char* name, bool on) {
    if (Animator* a = anim.get()) a->set_bool(name, on);
}

}  // namespace tamburo
