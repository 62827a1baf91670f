#pragma once
// The hero of the ordinary stages. Every frame it turns the on-screen joystick
// into camera-relative running, faces the hero where it runs, places the main
// camera behind and above it, tests the ground with a short ray and picks the
// idle, walk or run animation. It jumps (a first jump and, right after it, a
// higher roll jump), attacks (animation plus the "MagicPlayer" particle
// burst), and reacts to what the hero touches: barrels, burgers, lives,
// monsters, traps, walls, fall zones, dialog zones and the finish.
//
// The chase and final-stage heroes are variants of it that differ by data (the
// protected values their constructors set) and a few overrides. It sets its
// own `current` and the Hero interface's at scene start, so
// PlayerFullController::current is the stage's hero wherever one of these runs.
#include <array>
#include <string>
#include <vector>

#include "engine/core/current.h"
#include "engine/particles/particle_system.h"
#include "game/player/hero.h"
#include "game/props/action_anim.h"

namespace tamburo {

class PlayerFullController : public Hero {
    TAMBURO_COMPONENT(PlayerFullController)
    TAMBURO_CURRENT(PlayerFullController)
public:
    // One particle hit as a particle system reports it; the hero's lists of them are never read.
    struct ParticleCollisionEvent {
        Vec3 intersection;
        Vec3 normal;
        Vec3 velocity;
    };

    Handle<ActionAnim> action{"action"};                  // held for the scene, never used here
    Handle<Object> cameraNpc{"cameraNpc"};                // dialog camera on the speaking character
    Handle<Object> cameraPlayer{"cameraPlayer"};          // dialog camera on the hero
    float JumpForce = 3;                                  // upward speed of a first jump, units per second
    std::vector<ParticleCollisionEvent> collisionEvents;  // not read
    bool playerAlive = true;                              // not read
    // The hero's character shape, taken at scene start; the rigid body does the moving.
    Handle<CharacterController> controller{"controller"};
    bool fallWall = false;  // joystick input is ignored (walls, traps, fall zones)

    // Buttons and the stage controller's continue.
    void Jump() override;
    void Attack() override;
    void FallWall();
    // The animation choice while the hero stands; ignored while an attack waits.
    void Idle();
    void Walk();
    void Run();
    // The dialog box's camera switch. With an empty status: true shows the
    // character (hero camera off) and returns false, false shows the hero and
    // returns true. Any other status turns both cameras off and returns cam.
    bool CameraDialog(bool cam, const std::string& status);

    Refusal AttackRefusal() const override;
    Refusal JumpRefusal() const override;

    bool CanContinue() const override { return true; }
    // The hero back on its feet at `respawn` (where it fell when null), at
    // rest: no linear or angular speed, no jump pending. Then it hops and
    // strikes (Jump, Attack) under their usual conditions and its collider is
    // solid again; last comes the OnContinue() hook.
    void ContinueAt(const Vec3* respawn) override;

    // Bindings naming "PlayerFullController" reach its variants too.
    bool answers_to(const std::string& type) const override { return type == kTypeName || Hero::answers_to(type); }

    void reflect(Reflector& r) override;

protected:
    Handle<ParticleSystem> AttackParticle{"AttackParticle"};  // first particle system of the hero's tree

    void start() override;
    void update() override;
    void on_collision_enter(const Collision& c) override;
    void on_trigger_enter(Collider& other) override;
    void on_particle_collision(Object& other) override;
    // What a variant adds to a continue (the chase hero's wolf, say); runs last.
    virtual void OnContinue() {}
    // The death shown: the animator's "dead" and its "death" trigger.
    void OnDeath() override;
    void BreakBarrel(Object& barrel);

    // What a hero variant changes as data (its constructor sets them).
    Vec3 cameraLookLift{0, 0.3f, 0};  // the camera looks at the hero's position plus this
    float attackRefusal = 1.5f;       // seconds after an accepted attack in which presses are refused; 0: none
    bool bounceResetsJump = true;     // a "barrel_01" bounce clears the jump state first, so it always bounces
    // A first jump made while an attack waits is silent and unanimated and opens no roll-jump window.
    bool quietJumpWhileAttackWaits = false;

private:
    std::vector<Particle> enter;                            // not read
    std::array<ParticleCollisionEvent, 8> CollisionEvents;  // not read
    int jump = 0;                                           // jump presses since the ground ray last hit
    bool boolBarrel01 = false;      // the last barrel contact was a bounce off a "barrel_01" barrel
    Vec3 moveDir;                   // not read
    bool attackBool = false;        // an accepted attack waits for the next frame in which the hero stands
    bool attackDelay = false;       // attack requests are refused for attackRefusal seconds after an accepted one
    bool jumpBool = true;           // jump requests are accepted
    bool barrelReady = false;       // an object tagged "barrel" existed at scene start
    double attackRefusedSince = 0;  // game clock at the last accepted attack
    double jumpRefusedSince = 0;    // game clock at the last roll jump that blocked jumping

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
