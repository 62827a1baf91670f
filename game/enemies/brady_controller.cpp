#include "game/enemies/brady_controller.h"

#include <string>

#include "engine/core/game_services.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/store/store.h"
#include "game/flow/boss_health.h"
#include "game/flow/game_control.h"
#include "game/names.h"
#include "game/player/player_controller9.h"

namespace tamburo {

namespace {
// The boss's animator bools.
constexpr const char* kAttack = "attack";
// The two phases swap this with "attack"; a hit clears it, and DelayDamage sets it again when the
// boss recovers.
constexpr const char* kEnergy = "energy";
constexpr const char* kDamage = "damage";
constexpr const char* kDeath = "death";
// Ten tenths taken from a float 1 leave about 1e-7: that is no health left.
constexpr float kNoHealth = 1e-4f;
}  // namespace

// healthValue, energyValue and started are not listed: start takes the health from the store, and
// GameStart sets the other two.
void BradyController::reflect(Reflector& r) {
    r.field("player", player);
    r.field("roadTransform", roadTransform);
    r.field("damageTarget", damageTarget);
    r.field("idleTarget", idleTarget);
    r.field("particleTinyShard", particleTinyShard);
    r.field("AttackParticle", AttackParticle);
    r.field("EnergyParticle", EnergyParticle);
    r.field("EarthParticle", EarthParticle);
    r.field("healthSlider", healthSlider);
    r.field("energySlider", energySlider);
    r.field("animator", animator);
    r.field("iceSFX", iceSFX);
    r.field("bomFireSFX", bomFireSFX);
    r.field("bomFireSFX1", bomFireSFX1);
    r.field("countDownTxt", countDownTxt);
    r.field("countDownCount", countDownCount, ranges::count);
    r.field("currCountDown", currCountDown);
    r.field("isAttack", isAttack);
    r.field("gameAttackTime", gameAttackTime, ranges::count);
    r.field("gameEnergyTime", gameEnergyTime, ranges::count);
    r.field("isDamage", isDamage);
    r.field("backPosition", backPosition);
    r.field("alive", alive);
    r.op("StartCountDown", &BradyController::StartCountDown);
    r.op("stopParticle", &BradyController::stopParticle);
}

// Reports the first field that does not fit and stops there. Equal marks pass: with both at 10 the
// bar is held at 10, which still meets StartEnergy's "at least" test.
bool BradyController::fields_fit(std::string& field, std::string& why) const {
    // An attack phase of no steps would divide its bar by zero.
    if (gameAttackTime <= 0) {
        field = "gameAttackTime";
        why = "must be above 0 (it is " + std::to_string(gameAttackTime) + "): the attack phases take that many steps";
        return false;
    }
    // The energy bar stops at gameAttackTime: a higher mark is never reached,
    // and the boss would gather energy for ever and never attack again.
    if (gameEnergyTime > gameAttackTime) {
        field = "gameEnergyTime";
        why = "must not exceed gameAttackTime (" + std::to_string(gameAttackTime) + "; it is " +
              std::to_string(gameEnergyTime) + "): the energy bar never gets there";
        return false;
    }
    return true;
}

// --- the countdown ------------------------------------------------------------------

void BradyController::start() {
    SetHealth(boss_health::Read(engine().store()));
    Play(EnergyParticle, true);
    Play(EarthParticle, false);
    Play(AttackParticle, false);
    StartCountDown();
}

// A count of 3 shows 3, 2 and 1, one wait of 1 each, and the third CountingDown call starts the
// duel. StartAttack follows only after the further kOpening wait.
void BradyController::StartCountDown() {
    currCountDown = countDownCount;
    if (currCountDown <= 0) {
        // No countdown: the duel starts at once, and "0" is never shown.
        if (Text* text = optional(countDownTxt, "the countdown is not shown")) text->object().set_active(false);
        GameStart();
        run(StartGame(kOpening));
        return;
    }
    ShowCount();
    if (Text* text = optional(countDownTxt, "the countdown is not shown")) text->object().set_active(true);
    invoke(
        1, [this] { CountingDown(); }, "CountingDown");
}

void BradyController::CountingDown() {
    --currCountDown;
    if (currCountDown > 0) {
        ShowCount();
        invoke(
            1, [this] { CountingDown(); }, "CountingDown");
        return;
    }
    // Zero is not shown: the display goes as the duel begins.
    if (Text* text = optional(countDownTxt, "the countdown is not shown")) text->object().set_active(false);
    GameStart();
    run(StartGame(kOpening));
}

void BradyController::ShowCount() {
    if (Text* text = optional(countDownTxt, "the countdown is not shown")) text->text = std::to_string(currCountDown);
}

void BradyController::GameStart() {
    animator = object().get_component<Animator>();
    if (animator.empty()) warn_once("the boss has no animator; it duels without its poses");
    current = this;
    if (ParticleSystem* earth = optional(EarthParticle, "the boss returns without its earth burst"))
        earth->object().set_active(true);
    Play(EnergyParticle, true);
    Play(EarthParticle, false);
    Play(AttackParticle, false);
    Stop(iceSFX);
    Stop(bomFireSFX);
    Play(bomFireSFX1);
    // The range must be set before SetEnergy fills the bar: the slider clamps to its maximum, so
    // with a maximum of 1 an energy of 10 would show as 1.
    if (Slider* bar = optional(energySlider, "the boss's energy is not shown")) bar->set_max_value(gameAttackTime);
    SetEnergy(gameAttackTime);
    isDamage = false;
    backPosition = false;
    isAttack = true;
    alive = true;
    // From here on on_particle_collision counts hits; health is not reset, so the duel goes on
    // from the saved value.
    started = true;
}

Sequence BradyController::StartGame(float seconds) {
    co_await wait(seconds);
    run(StartAttack());
}

// --- every frame --------------------------------------------------------------------

void BradyController::update() {
    // Done before the early returns, so the sounds follow the volume setting even when the boss is
    // dead or the game is frozen.
    const float volume = engine().store().get_float(names::key::musicVolume);
    for (auto* sfx : {&iceSFX, &bomFireSFX, &bomFireSFX1})
        if (AudioSource* s = sfx->get()) s->set_volume(volume);
    if (!alive) return;
    // Every move here is so much per frame: a frozen game holds the boss still.
    if (engine().time.time_scale == 0) return;
    Object& boss = object();
    if (isAttack)
        if (Object* hero = optional(player, "the boss does not turn to the hero")) boss.look_at(hero->position());
    if (isDamage) {
        if (Object* to = optional(damageTarget, "a hit does not move the boss"))
            boss.set_position(move_towards(boss.position(), to->position(), kKnockStep));
        boss.rotate({kKnockTilt, 0, 0});
    }
    // The flag may stay on long after the boss has arrived; move_towards then just holds it at the
    // idle spot.
    if (backPosition)
        if (Object* home = optional(idleTarget, "the boss does not walk back"))
            boss.set_position(move_towards(boss.position(), home->position(), kReturnStep));
}

// --- the phases -----------------------------------------------------------------------

Sequence BradyController::StartAttack() {
    if (!alive) co_return;
    if (Object* road = optional(roadTransform, "no road vanishes")) road->set_active(false);
    Play(AttackParticle, true);
    Play(EnergyParticle, false);
    SetAnim(kEnergy, false);
    SetAnim(kAttack, true);
    // The step scales with the energy at hand, so a full phase takes gameAttackTime steps from any
    // level above 0. With gameAttackTime 4, an energy of 4 falls by 1 and an energy of 2 by 0.5:
    // four steps each.
    const float step = energyValue / gameAttackTime;
    while (energyValue >= 0) {
        SetEnergy(energyValue - step);
        co_await wait(kAttackStep);
        // Checked after the wait, so a hero who died during it ends the attack at once. SetEnergy
        // never goes below 0, so this test, not the loop condition, ends the phase.
        if (HeroDead() || energyValue <= 0) {
            run(StartEnergy());
            co_return;
        }
        Play(iceSFX);
    }
}

Sequence BradyController::StartEnergy() {
    if (!alive) co_return;
    if (Object* road = optional(roadTransform, "no road comes back")) road->set_active(true);
    Play(AttackParticle, false);
    Play(EnergyParticle, true);
    SetAnim(kAttack, false);
    SetAnim(kEnergy, true);
    SetEnergy(kEnergyStart);
    // The bar climbs by its own starting amount: were that 0.5 and gameEnergyTime 2, it would go
    // 0.5, 1, 1.5, 2 and finish after three waits.
    const float step = energyValue;
    while (energyValue <= gameEnergyTime) {
        SetEnergy(energyValue + step);
        co_await wait(kEnergyStep);
        // A walk back is noticed only here, once per energy step. One that began during an attack
        // therefore keeps its flag until the next energy phase.
        if (backPosition) {
            Play(bomFireSFX1);
            Play(AttackParticle, false);
            Play(EnergyParticle, false);
            run(BackPosition());
        }
        if (energyValue >= gameEnergyTime) {
            // With the hero down no new attack starts, and the cycle rests here with the boss in
            // its energy pose.
            if (!HeroDead()) run(StartAttack());
            co_return;
        }
    }
}

// --- hits -------------------------------------------------------------------------------

void BradyController::on_particle_collision(Object& other) {
    if (other.name != names::object::MagicPlayer) return;
    // Before the duel there is nothing to strike: the boss is still counting down.
    if (!started || isDamage) return;
    // Blocks further hits until DelayDamage clears it, so one burst of many particles costs health
    // once. After the killing hit nothing clears it, so Finish is not started twice.
    isDamage = true;
    SetHealth(healthValue - kHitDamage);
    // Saves healthValue as SetHealth left it, clamped and snapped to 0, not the raw difference.
    boss_health::Write(engine().store(), healthValue);
    SetAnim(kEnergy, false);
    if (healthValue <= 0) {
        SetAnim(kDeath, true);
        // Stops the movement in update and keeps StartAttack and StartEnergy from beginning
        // another phase.
        alive = false;
        Play(AttackParticle, false);
        Play(EnergyParticle, false);
        run(Finish());
        return;
    }
    SetAnim(kDamage, true);
    run(DelayDamage(kKnockBack));
}

Sequence BradyController::DelayDamage(float seconds) {
    co_await wait(seconds);
    // Clearing isDamage below makes the boss open to hits again while it is still walking back.
    if (isDamage) backPosition = true;
    isDamage = false;
    SetAnim(kDamage, false);
    SetAnim(kEnergy, true);
}

Sequence BradyController::BackPosition() {
    // Counted from the energy step that noticed the flag, not from the start of the walk. The
    // energy effect that StartEnergy switched off comes back on afterwards.
    co_await wait(kReturnLength);
    backPosition = false;
    Play(bomFireSFX);
    Play(EarthParticle, true);
    Play(EnergyParticle, true);
    run(EarthStop());
}

Sequence BradyController::EarthStop() {
    co_await wait(kEarthLength);
    Play(EarthParticle, false);
}

Sequence BradyController::Finish() {
    co_await wait(kFinishDelay);
    // The final stage has no continue: a hero that is down stays down, and the
    // stage is not won.
    if (!HeroDead()) GameControl::current->Finished();
}

// Changes only the effects: the running phase, the energy and the animator bools stay as they are.
void BradyController::stopParticle() {
    Play(AttackParticle, false);
    Play(EnergyParticle, true);
}

// --- helpers ------------------------------------------------------------------------------

void BradyController::SetHealth(float value) {
    // Values under kNoHealth become exactly 0, which the death test relies on: 0.00005 and -0.1
    // both give 0, and 1.2 gives 1.
    healthValue = clamp01(value < kNoHealth ? 0 : value);
    if (Slider* bar = optional(healthSlider, "the boss's health is not shown")) bar->set_value(healthValue);
}

void BradyController::SetEnergy(float value) {
    // The bar keeps within its range, as the slider does.
    energyValue = clamp(value, 0, gameAttackTime);
    if (Slider* bar = optional(energySlider, "the boss's energy is not shown")) bar->set_value(energyValue);
}

bool BradyController::HeroDead() {
    // With no hero registered the answer is false, so the phases go on and Finish still wins the
    // stage.
    PlayerController9* hero = optional(PlayerController9::current, "the boss duels without asking after the hero");
    return hero && hero->IsDead();
}

void BradyController::SetAnim(const char* name, bool on) {
    if (Animator* a = animator.get()) a->set_bool(name, on);
}

void BradyController::Play(const Handle<ParticleSystem>& effect, bool playing) {
    ParticleSystem* p = optional(effect, "the boss goes on without that effect");
    if (!p) return;
    if (playing)
        p->play();
    else
        p->stop();
}

void BradyController::Play(const Handle<AudioSource>& sound) {
    if (AudioSource* s = optional(sound, "it stays silent")) s->play();
}

void BradyController::Stop(const Handle<AudioSource>& sound) {
    if (AudioSource* s = optional(sound, "it stays silent")) s->stop();
}

}  // namespace tamburo
