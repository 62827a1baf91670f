#pragma once
// The trainer of the training stage: a scripted lesson. It runs to the
// meeting point, where its "look" zone opens dialog 2; when that closes it
// demonstrates the attack on barrel group 0 (three barrels), stands 4 s, goes
// on to group 1 (two barrels), stands 3 s, returns to the meeting point for
// dialog 3, plays its magic and, 3 s after that dialog, runs to the finish,
// where it turns to the hero and stops blocking the way.
//
// `attack` is the lesson's step and barrel counter:
//   1 to the meeting point · 2 at group 0 · 3..5 barrels broken there ·
//   6 at group 1 · 7.. barrels broken there · 100 back to the meeting point.
// Barrels it breaks count only while isWalk is false (not on its way to the
// meeting point). Each frame it steps straight by a fixed distance (0.1 to the
// meeting point and the finish, 0.08 to the barrel spots; not scaled by the
// frame time) and then faces its destination. While the time scale is 0 it
// stands still.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"

namespace tamburo {

class NpcTrainer : public Behaviour {
    TAMBURO_COMPONENT(NpcTrainer)
    TAMBURO_CURRENT(NpcTrainer)
public:
    Handle<Object> target{"target"};              // the meeting point
    Handle<Object> targetPlayer{"targetPlayer"};  // the hero, faced at the finish
    Handle<Object> finish{"finish"};              // where it runs after the last dialog
    std::vector<Handle<Object>> targetBarrel;     // the spots of barrel group 0 and group 1
    Handle<Object> joyStick{"joyStick"}, btnAttack{"btnAttack"}, btnJump{"btnJump"};  // hidden during the lesson
    std::vector<Handle<Object>> lookObj;         // hidden after the last dialog (its first two)
    int attack = 1;                              // lesson step and barrel counter
    bool isAttack = false;                       // demonstrating at a barrel group
    bool toFinish = false;                       // running to finish
    std::vector<Handle<ParticleSystem>> ps;      // the magic effect
    Handle<AudioSource> barrelSFX{"barrelSFX"};  // a barrel breaks
    Handle<AudioSource> attackSFX{"attackSFX"};  // a pose at a "look" zone
    Handle<Animator> animator{"animator"};       // its own: bools "run", "attack", "magic"
    bool isTrainer = true;                       // the lesson runs

    static constexpr float kStep = 0.1f;         // units per frame to the meeting point and the finish
    static constexpr float kBarrelStep = 0.08f;  // units per frame to a barrel spot
    static constexpr float kHunt = 4, kLook = 3, kMagic = 2, kToFinish = 3;  // seconds

    // Dialog 3 closed: the magic effect for 2 s.
    void ControlParticle();
    // Dialog 3 closed: after 3 s, off to the finish.
    Sequence RunToFinish();

    bool walking() const { return isWalk; }

    void reflect(Reflector& r) override;

protected:
    Handle<ParticleSystem> particle1{"particle1"};  // the attack effect: first particle system of its tree

    void start() override;
    void update() override;
    void on_trigger_enter(Collider& other) override;
    void on_collision_enter(const Collision& c) override;

private:
    bool isWalk = true;                           // barrels do not count; heading for the meeting point
    Handle<Collider> npcCollider{"npcCollider"};  // a trigger once it waits at the finish

    Sequence huntBarrel();
    Sequence lookBarrel();
    Sequence StopEffect();

    void StepTowards(const Handle<Object>& goal, float step);
    Object* BarrelSpot(int index);
    void SetAnim(const char* name, bool on);
    void SetAttackEffect(bool playing);
    void Play(const Handle<AudioSource>& sfx);
    void SetMagic(bool playing);
};

}  // namespace tamburo
