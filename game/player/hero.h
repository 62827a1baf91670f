#pragma once
// What the stage and its enemies ask of the stage's hero, whichever kind of
// hero it is, and what every hero shares.
//
// The stage controller, the frog boss, the wolf and the stage's buttons know
// a hero only through this interface:
//  - `current` is the hero of the running stage (each hero sets it at scene start);
//  - IsDead() is the hero's one death flag; nothing else keeps a death;
//  - Jump() and Attack() answer the stage's buttons (bindings "Hero.Jump" and
//    "Hero.Attack" reach every hero); a hero without an attack ignores the press;
//  - CanContinue() and ContinueAt() are the death panel's Continue: a hero that
//    cannot come back says so, and the panel hides Continue.
//
// The ordinary hero (PlayerFullController) and its data-only variants derive
// from it; so do the endless runner and the flower hero, which replace the
// ordinary update altogether. The shared helpers below (sounds, burgers,
// steering, camera placement, the finish, life pickups) are for all of them.
#include <initializer_list>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/physics/physics.h"
#include "engine/ui/widgets.h"

namespace tamburo {

class Hero : public Behaviour {
    TAMBURO_CURRENT(Hero)
public:
    Handle<Joystick> LeftJoystick{"LeftJoystick"};         // its vector drives the hero; released by walls and falls
    Handle<tamburo::TouchField> TouchField{"TouchField"};  // vertical drags move CameraPosY
    Handle<Animator> animator{"animator"};                 // the hero's own animator, taken at scene start
    // Sounds for barrel break, burger eaten, life collected, jump, attack; a hero uses those it needs.
    Handle<AudioSource> barrelSFX{"barrelSFX"}, eatSFX{"eatSFX"}, lifeSFX{"lifeSFX"}, jumpSFX{"jumpSFX"},
        attackSFX{"attackSFX"};
    Handle<Collider> pCollider{"pCollider"};  // the hero's own collider, taken at scene start
    bool finishLoop = true;                   // the stage-complete report is still to be made
    float RunSpeed = 3;                       // ground speed at full stick, units per second (Steer)

    // --- what the stage, its enemies and its buttons ask of the hero ---
    virtual void Jump() = 0;
    // The attack button; a hero without an attack ignores it.
    virtual void Attack() {}
    // Whether the death panel's Continue can bring this hero back.
    virtual bool CanContinue() const { return false; }
    // The death panel's Continue: the hero back on its feet at `respawn` (where
    // it fell when null). Asked only of a hero that CanContinue().
    virtual void ContinueAt(const Vec3* /*respawn*/) {}
    // The hero has died (or its run is over) and is not back.
    bool IsDead() const { return dead; }
    // How long a press of the attack or the jump button would still be
    // refused: the seconds left out of the whole refusal (both 0 while a
    // press would be taken). The stage's buttons show it (RefusalRing).
    struct Refusal {
        float left = 0;
        float length = 0;
    };
    virtual Refusal AttackRefusal() const { return {}; }
    virtual Refusal JumpRefusal() const { return {}; }
    // Marks the hero dead without the cost of a death: the stage controller's
    // end of the endless run when its time is up. Die() is the ordinary death.
    void MarkDead() { dead = true; }

    // Bindings naming "Hero" reach every kind of hero.
    bool answers_to(const std::string& type) const override { return type == "Hero" || Behaviour::answers_to(type); }

protected:
    Handle<Rigidbody> rigidbody{"rigidbody"};  // the hero's own body, taken at scene start
    float CameraAngleY = 0;                    // degrees of yaw of the camera around the hero; nothing changes it
    float CameraAngleSpeed = 0.1f;             // not read
    float CameraPosY = 3;                      // follows vertical drags, 0..5; the camera keeps its height of 3
    float CameraPosSpeed = 0.02f;              // CameraPosY change per pixel of vertical drag
    Vec3 cameraOffset{0, 3, 3.5f};             // the main camera's place from the hero, before the yaw
    bool finish = false;                       // the hero reached the finish

    // The shared part of a scene start: `current`, the flag of a living hero,
    // the hero's rigid body, animator and collider (one warning for each one missing).
    void StartHero();
    // Clears the death flag (a continue).
    void Revive() { dead = false; }
    // The hero dies: one life, unless it is dead already. OnDeath() shows it first.
    void Die();
    virtual void OnDeath() {}
    // Lists the death flag for the inspector (runtime state).
    void reflect_dead(Reflector& r) { r.state("dead", dead); }

    // The given sounds stopped, and all five set to the saved music volume.
    void StopSounds(std::initializer_list<Handle<AudioSource>*> sounds);
    void UpdateSoundVolume(std::initializer_list<Handle<AudioSource>*> sounds);
    // Sounds are dressing: a stage without one of them stays silent (logged once) and plays on.
    AudioSource* Sound(const Handle<AudioSource>& sfx);
    void PlaySound(const Handle<AudioSource>& sfx);

    // Camera-relative running from the stick (none while `locked`), the facing and the drag on CameraPosY.
    void Steer(bool locked);
    // The main camera at cameraOffset (turned by CameraAngleY) from the hero, looking at its position + lookLift.
    void PlaceCamera(Vec3 lookLift);
    // Rising at 4 units per second; the stage-complete report 1 s after the first frame of it.
    void RiseToFinish();
    // A burger touched: its sound, one more on the counter, the burger gone.
    void EatBurger(Object& burger);
    // A life pickup touched: its sound, then 0.5 s later the pickup gone and one life more.
    void TakeLife(Collider& pickup);
    // The refusal of `length` s that began at the game clock's `since`, as it stands now.
    Refusal RefusalSince(double since, float length) const;
    // Hook: a life picked up has just been counted.
    virtual void LifeTaken() {}
    Sequence FinishedRoutine();
    Sequence particleLife(Handle<Collider> collider);

private:
    bool dead = false;  // the one death flag
};

}  // namespace tamburo
