#pragma once
// The final boss of "Game_9". After a countdown (3, 2, 1 on screen, then
// gone) it duels the hero in two alternating phases, paced by its energy bar:
//  - attack: the road to it vanishes and its magic stream (an emitter tagged
//    "particleMagic", whose particles kill the hero) plays for a number of
//    1.5 s steps while the bar drains;
//  - energy: the road comes back and the bar refills in 1 s steps until it
//    holds enough for the next attack (no attack while the hero is dead).
// Each hit by the hero's attack sparks ("MagicPlayer") takes 0.1 of its health
// (saved in "healthBoss") and knocks it back, tilted, for 2.5 s; meanwhile no
// hit counts. Then it walks back to its place, with a burst of earth when it
// stands there again. At no health left it falls, and 5 s later the stage is
// won if the hero lives.
//
// The hero's controller reaches the boss through `current` (set when the
// countdown ends) to show the shard effect and stop the stream that struck it.
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/widgets.h"

namespace tamburo {

class BradyController : public Behaviour {
    TAMBURO_COMPONENT(BradyController)
    TAMBURO_CURRENT(BradyController)
public:
    static constexpr float kHitDamage = 0.1f;     // health taken by a counted hit
    static constexpr float kAttackStep = 1.5f;    // seconds of one step of an attack phase
    static constexpr float kEnergyStep = 1.0f;    // seconds of one step of an energy phase
    static constexpr float kEnergyStart = 0.7f;   // the bar at the start of an energy phase, and its rise a step
    static constexpr float kOpening = 3.0f;       // seconds from the countdown's end to the first attack
    static constexpr float kKnockBack = 2.5f;     // seconds of a knock-back
    static constexpr float kKnockStep = 0.5f;     // units per frame towards damageTarget
    static constexpr float kKnockTilt = 50.0f;    // degrees per frame about its own x while knocked back
    static constexpr float kReturnStep = 0.2f;    // units per frame back to idleTarget
    static constexpr float kReturnLength = 2.0f;  // seconds from a return step to the earth burst
    static constexpr float kEarthLength = 2.0f;   // seconds the earth burst lasts
    static constexpr float kFinishDelay = 5.0f;   // seconds from the defeat to the stage complete

    Handle<Object> player{"player"};                          // the hero, faced every frame
    Handle<Object> roadTransform{"roadTransform"};            // the road: hidden while attacking
    Handle<Object> damageTarget{"damageTarget"};              // where a hit knocks the boss
    Handle<Object> idleTarget{"idleTarget"};                  // the boss's place
    Handle<Object> particleTinyShard{"particleTinyShard"};    // shown by the hero's controller when the stream strikes
    Handle<ParticleSystem> AttackParticle{"AttackParticle"};  // the stream; its emitter is tagged "particleMagic"
    Handle<ParticleSystem> EnergyParticle{"EnergyParticle"};  // gathering energy
    Handle<ParticleSystem> EarthParticle{"EarthParticle"};    // the earth burst back in place
    Handle<Slider> healthSlider{"healthSlider"};              // health, 0..1
    Handle<Slider> energySlider{"energySlider"};              // energy, 0..gameAttackTime
    Handle<AudioSource> iceSFX{"iceSFX"};                     // after each attack step that goes on
    Handle<AudioSource> bomFireSFX{"bomFireSFX"};             // back in place
    Handle<AudioSource> bomFireSFX1{"bomFireSFX1"};           // the countdown's end, each return step
    Handle<Text> countDownTxt{"countDownTxt"};
    int countDownCount = 3;    // seconds of countdown
    float gameAttackTime = 3;  // steps of an attack phase from a full bar; the bar's maximum
    float gameEnergyTime = 2;  // the energy at which an energy phase ends in an attack

    void StartCountDown();
    // The stream struck the hero: the stream stops and the energy effect starts.
    void stopParticle();

    // Read-outs of the private state, for tools and tests.
    float health() const { return healthValue; }
    float energy() const { return energyValue; }
    int shown_count() const { return currCountDown; }
    bool duel_started() const { return started; }
    bool is_alive() const { return alive; }
    bool knocked_back() const { return isDamage; }
    bool returning() const { return backPosition; }

    bool fields_fit(std::string& field, std::string& why) const override;
    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    void on_particle_collision(Object& other) override;

private:
    Handle<Animator> animator{"animator"};  // bools "attack", "energy", "damage", "death"; taken at GameStart
    int currCountDown = 0;                  // the number shown
    bool isAttack = false;                  // faces the hero every frame
    bool isDamage = false;                  // knocked back: no hit counts
    bool backPosition = false;              // walking back to idleTarget
    bool alive = false;                     // the duel runs
    bool started = false;                   // GameStart ran: hits count from here on
    // The bars' values as the duel keeps them; the sliders show them. A bar
    // missing from the stage, or moved by a finger, does not change the duel.
    float healthValue = 1;
    float energyValue = 0;

    void CountingDown();
    void GameStart();
    Sequence StartGame(float seconds);
    Sequence StartAttack();
    Sequence StartEnergy();
    Sequence DelayDamage(float seconds);
    Sequence BackPosition();
    Sequence EarthStop();
    Sequence Finish();

    void SetHealth(float value);
    void SetEnergy(float value);
    void ShowCount();
    bool HeroDead();
    void SetAnim(const char* name, bool on);
    void Play(const Handle<ParticleSystem>& effect, bool playing);
    void Play(const Handle<AudioSource>& sound);
    void Stop(const Handle<AudioSource>& sound);
};

}  // namespace tamburo
