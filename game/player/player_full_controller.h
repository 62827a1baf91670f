#pragma once
// The hero of the ordinary stages. Every frame it turns the on-screen joystick
// into camera-relative running, faces the hero where it runs, places the main
// camera behind and above it, tests the ground with a short ray and picks the
// idle, walk or run animation. It jumps (a first jump and, right after it, a
// higher roll jump), attacks (animation plus the "MagicPlayer" particle
// burst), and reacts to what the hero touches: barrels, burgers, lives,
// monsters, traps, walls, fall zones, dialog zones and the finish.
//
// Every hero variant (the chase, final-stage, flower and endless-run heroes)
// derives from this class and changes only what differs, through the virtual
// hooks below; the stage controller and the stage UI's buttons reach the
// stage's hero as a PlayerFullController, whichever class it is:
//  - `current` is set by the shared scene start, so PlayerFullController::current
//    is the stage's hero in every stage;
//  - the stage UI binds "PlayerFullController.Jump" and ".Attack", which any
//    subclass answers to (answers_to); Jump() and Attack() are virtual;
//  - the death panel offers Continue only when CanContinue() is true, and
//    Continue calls ContinueAt(), which brings the hero back at rest and then
//    calls the OnContinue() hook for what a variant adds.
#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/ui/widgets.h"
#include "game/props/action_anim.h"

namespace tamburo {

class PlayerFullController : public Behaviour {
    TAMBURO_COMPONENT(PlayerFullController)
    TAMBURO_CURRENT(PlayerFullController)
public:
    // One particle hit as a particle system reports it; the hero's lists of them are never read.
    struct ParticleCollisionEvent {
        Vec3 intersection;
        Vec3 normal;
        Vec3 velocity;
    };

    Handle<Joystick> LeftJoystick{"LeftJoystick"};         // its vector drives the run; released by walls and falls
    Handle<tamburo::TouchField> TouchField{"TouchField"};  // vertical drags move CameraPosY
    Handle<ActionAnim> action{"action"};                   // held for the scene, never used here
    Handle<Object> cameraNpc{"cameraNpc"};                 // dialog camera on the speaking character
    Handle<Object> cameraPlayer{"cameraPlayer"};           // dialog camera on the hero
    Handle<Animator> animator{"animator"};                 // the hero's own animator, taken at scene start
    Handle<AudioSource> barrelSFX{"barrelSFX"}, eatSFX{"eatSFX"}, lifeSFX{"lifeSFX"}, jumpSFX{"jumpSFX"},
        attackSFX{"attackSFX"};
    float JumpForce = 3;                                  // upward speed of a first jump, units per second
    float RunSpeed = 3;                                   // ground speed at full stick, units per second
    std::vector<ParticleCollisionEvent> collisionEvents;  // not read
    bool playerAlive = true;                              // not read
    // The hero's character shape, taken at scene start; the rigid body does the moving.
    Handle<CharacterController> controller{"controller"};
    bool fallWall = false;                    // joystick input is ignored (walls, traps, fall zones)
    bool finishLoop = true;                   // the stage-complete report is still to be made
    Handle<Collider> pCollider{"pCollider"};  // the hero's own collider; a trigger while it drops through a fall zone

    // Buttons and the stage controller's continue.
    virtual void Jump();
    virtual void Attack();
    void FallWall();
    // The animation choice while the hero stands; ignored while an attack waits.
    void Idle();
    void Walk();
    void Run();
    // The dialog box's camera switch. With an empty status: true shows the
    // character (hero camera off) and returns false, false shows the hero and
    // returns true. Any other status turns both cameras off and returns cam.
    bool CameraDialog(bool cam, const std::string& status);

    // --- what the stage controller asks of the stage's hero ---
    // Whether this hero can be brought back by the death panel's Continue. A
    // variant that cannot returns false: the death panel then hides Continue.
    virtual bool CanContinue() const { return true; }
    // The death panel's Continue: the hero back on its feet at `respawn` (where it
    // fell when null), at rest: no linear or angular speed, no jump pending. Then
    // it hops and strikes (Jump, Attack) under their usual conditions and its
    // collider is solid again; last comes the OnContinue() hook.
    void ContinueAt(const Vec3* respawn);
    // Whether the hero is dead; a variant that keeps its death elsewhere says so here.
    virtual bool IsDead() const;

    // Bindings naming "PlayerFullController" reach every hero variant.
    bool answers_to(const std::string& type) const override { return type == kTypeName || Behaviour::answers_to(type); }

    void reflect(Reflector& r) override;

protected:
    Handle<Rigidbody> rigidbody{"rigidbody"};  // the hero's own body, taken at scene start
    float CameraAngleY = 0;                    // degrees of yaw of the camera around the hero; nothing changes it
    float CameraAngleSpeed = 0.1f;             // not read
    float CameraPosY = 3;                      // follows vertical drags, 0..5; the camera keeps its height of 3
    float CameraPosSpeed = 0.02f;              // CameraPosY change per pixel of vertical drag
    Handle<ParticleSystem> AttackParticle{"AttackParticle"};  // first particle system of the hero's tree

    void start() override;
    void update() override;
    void on_collision_enter(const Collision& c) override;
    void on_trigger_enter(Collider& other) override;
    void on_particle_collision(Object& other) override;
    // What a variant adds to a continue (the chase hero's wolf, say); runs last.
    virtual void OnContinue() {}
    // The hero dies (the "death" trigger and one life), unless it is dead already.
    void Die();
    // Marks the hero dead for Die(); a variant that keeps its death elsewhere marks it there.
    virtual void MarkDead();
    // The sounds' volume from the saved music volume, every frame.
    void UpdateSoundVolume();
    void BreakBarrel(Object& barrel);

    // What a hero variant changes as data (its constructor sets them).
    Vec3 cameraOffset{0, 3, 3.5f};    // the main camera's place from the hero, before the yaw
    Vec3 cameraLookLift{0, 0.3f, 0};  // the camera looks at the hero's position plus this
    float attackRefusal = 1.5f;       // seconds after an accepted attack in which presses are refused; 0: none
    bool bounceResetsJump = true;     // a "barrel_01" bounce clears the jump state first, so it always bounces
    // A first jump made while an attack waits is silent and unanimated and opens no roll-jump window.
    bool quietJumpWhileAttackWaits = false;

    // Shared with the other heroes built on this one.
    bool finish = false;  // the hero reached the finish: the celebration runs every frame
    // Camera-relative running from the stick (none while fallWall is set), the
    // facing and the drag on CameraPosY.
    void Steer();
    // The main camera behind and above the hero, looking at the hero's position + lookLift.
    void PlaceCamera(Vec3 lookLift);
    // Rising at 4 units per second; the stage-complete report 1 s after the first frame of it.
    void RiseToFinish();
    // A burger touched: its sound, one more on the counter, the burger gone.
    void EatBurger(Object& burger);
    // Hook: a life picked up has just been counted (by particleLife).
    virtual void LifeTaken() {}
    Sequence FinishedRoutine();
    Sequence particleLife(Handle<Collider> collider);
    // Sounds are dressing: a stage without one of them stays silent (logged once) and plays on.
    AudioSource* Sound(const Handle<AudioSource>& sfx);
    void PlaySound(const Handle<AudioSource>& sfx);

private:
    std::vector<Particle> enter;                            // not read
    std::array<ParticleCollisionEvent, 8> CollisionEvents;  // not read
    int jump = 0;                                           // jump presses since the ground ray last hit
    bool boolBarrel01 = false;  // the last barrel contact was a bounce off a "barrel_01" barrel
    Vec3 moveDir;               // not read
    bool attackBool = false;    // an accepted attack waits for the next frame in which the hero stands
    bool attackDelay = false;   // attack requests are refused for attackRefusal seconds after an accepted one
    bool jumpBool = true;       // jump requests are accepted
    bool barrelReady = false;   // an object tagged "barrel" existed at scene start

    // Timed sequences, in scaled game time.
    Sequence AttackRoutine();
    Sequence statusJump();
    Sequence delayJump();
    Sequence AttackDelay();

    void PerformAttack();
    bool BarrelBrokenUnderParents() const;
    // The attack burst is dressing as well: without it an attack still runs its
    // course (the "attack" window, the clearing, the finish), only unseen.
    void SetAttackBurst(bool playing);
};

}  // namespace tamburo
