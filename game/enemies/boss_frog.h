#pragma once
// The frog boss of "Game_4". It stays at its home spot facing the hero and
// calls up its army (every child of every object tagged "monster_parent").
// When the army frog "monster1 (4)" is killed it leaps at the hero. The hero's
// attack particles ("MagicPlayer") take 0.18 of its health per counted hit,
// throw it towards its knock-back spot (up and spinning in the first 0.2 s of
// a reaction that followed a leap order or the scene start), and 5 s later it
// walks home and, 5 s after arriving, calls its army again. Below 0 it dies:
// 3 s later the reward boxes (children of "box_item" objects) appear, and 10 s
// after that the stage is won, once the hero is alive.
//
// Health lives in the saved "healthBoss", so a retry meets the damaged boss.
// Touching the boss kills the hero: the scene tags it "boss_frog".
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/widgets.h"
#include "game/flow/stage_events.h"

namespace tamburo {

class BossFrog : public Behaviour, public StageListener {
    TAMBURO_COMPONENT(BossFrog)
    TAMBURO_CURRENT(BossFrog)
public:
    static constexpr float kHitDamage = 0.18f;         // health taken by a counted hit
    static constexpr float kLeapStep = 0.2f;           // units per frame at the hero, and on the way home
    static constexpr float kThrowStep = 0.5f;          // units per frame towards the knock-back spot
    static constexpr float kThrowRise = 5.0f;          // units per frame upwards in the throw-up phase
    static constexpr float kThrowSpin = 100.0f;        // degrees per frame about its own x in the throw-up phase
    static constexpr float kThrowUpPhase = 0.2f;       // seconds of throw-up after a hit
    static constexpr float kArmyCallDelay = 2.0f;      // seconds from "attack1" to the army's call
    static constexpr float kAttackEffectDelay = 5.0f;  // seconds from the call to the attack effect
    static constexpr float kBackDelay = 5.0f;          // seconds from a hit to the walk home
    static constexpr float kReadyDelay = 3.0f;         // seconds from arriving home to the attack effect
    static constexpr float kRecallDelay = 2.0f;        // seconds from the attack effect to the next call
    static constexpr float kBoxesDelay = 3.0f;         // seconds from death to the reward boxes
    static constexpr float kFinishDelay = 10.0f;       // seconds from the boxes to the stage complete

    Handle<Object> focusTarget{"focusTarget"};                // the hero: faced every frame, leapt at
    Handle<Object> defaultPosition{"defaultPosition"};        // the home spot
    Handle<Object> positionDamage{"positionDamage"};          // where a hit throws the boss
    Handle<ParticleSystem> attackParticle{"attackParticle"};  // the boss's attack effect
    float health = 1;                                         // 1 = full; dead below 0
    Handle<Image> healthBar{"healthBar"};                     // its fill amount shows health (0..1)

    // The army frog "monster1 (4)" was killed: leap at the hero.
    void StartAttackJump();
    // A continue that sends the enemies back ends a leap: the boss walks home
    // (and calls its army from there, as after a hit) instead of falling on
    // the hero where it stands up again.
    void OnContinue(const ContinueEvent& event) override;

    // Where the boss is in its cycle. A leap order may come in the middle of a
    // reaction to a hit; the reaction is then held (heldReaction) and a hit
    // that ends the leap takes it up again. Death holds it too: the waits of a
    // reaction still run their course on a dead boss's animation and effect.
    enum class Phase {
        AtHome,      // calling its army or waiting, facing the hero
        Leaping,     // moving straight at the hero; does not stop by itself
        ThrownBack,  // a hit throws it towards positionDamage
        Returning,   // walking home, 5 s after the hit that threw it
        Dead,        // tumbling away; out of the fight
    };

    // Read-outs of the private state, for tools and tests.
    Phase phase_now() const { return phase; }
    bool leaping() const { return phase == Phase::Leaping; }
    bool reacting() const { return Reaction() != Phase::AtHome; }
    bool returning() const { return Reaction() == Phase::Returning; }
    bool throw_up_phase() const { return validate; }
    bool armed() const { return attackValidate; }
    bool is_alive() const { return phase != Phase::Dead; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    void on_particle_collision(Object& other) override;

private:
    Handle<Animator> anim{"anim"};  // bools "attack1" (calling, returning) and "attack" (leaping)
    Phase phase = Phase::AtHome;
    Phase heldReaction = Phase::AtHome;  // while Leaping or Dead: the reaction the leap or death interrupted
    bool validate = true;                // the throw-up phase: the first 0.2 s of a reaction
    bool attackValidate = true;          // the next hit takes health

    // The reaction to hits going on (AtHome: none), whether or not a leap holds it.
    Phase Reaction() const {
        if (phase == Phase::Leaping || phase == Phase::Dead) return heldReaction;
        return phase == Phase::ThrownBack || phase == Phase::Returning ? phase : Phase::AtHome;
    }

    // Timed sequences, in scaled game time.
    Sequence StartAttack();
    Sequence ActionAttack();
    Sequence DelayAttack();
    Sequence DelayBackPosition();
    Sequence ReadyAttack();
    Sequence DamageValidate();
    Sequence BossDie();
    Sequence Finish();

    void Tumble();
    void ShowHealth();
    // The attack effect is dressing: without it the boss fights on unseen.
    void SetAttackEffect(bool playing);
    void SetAnim(const char* name, bool on);
    // The hero of the stage is down (its animator's "dead").
    bool HeroDead();
};

}  // namespace tamburo
