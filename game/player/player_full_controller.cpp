#include "game/player/player_full_controller.h"

#include <algorithm>
#include <climits>

#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/scene/camera.h"
#include "engine/store/store.h"
#include "game/flow/game_control.h"
#include "game/loot/barrel_check_point.h"
#include "game/loot/barrel_explosion.h"
#include "game/loot/mouse_life_control.h"
#include "game/names.h"
#include "game/text/dialog_control.h"
#include "game/text/stage_look_control.h"

namespace tamburo {

namespace tag = names::tag;
namespace param = names::param;

namespace {
constexpr float kFallDeathHeight = -3;   // below this the hero has fallen off the stage
constexpr float kGroundRayLift = 0.05f;  // the ground ray starts this far above the feet
constexpr float kGroundRayLength = 0.1f;
constexpr float kJumpBlock = 1.5f;  // seconds after a roll jump in which jumps are refused
}  // namespace

// Design first (what a scene gives the hero), then the state it keeps.
void PlayerFullController::reflect(Reflector& r) {
    r.field("LeftJoystick", LeftJoystick);
    r.field("TouchField", TouchField);
    r.field("action", action);
    r.field("cameraNpc", cameraNpc);
    r.field("cameraPlayer", cameraPlayer);
    r.state("rigidbody", rigidbody);
    r.state("animator", animator);
    r.field("barrelSFX", barrelSFX);
    r.field("eatSFX", eatSFX);
    r.field("lifeSFX", lifeSFX);
    r.field("jumpSFX", jumpSFX);
    r.field("attackSFX", attackSFX);
    r.field("CameraAngleY", CameraAngleY);
    r.field("CameraAngleSpeed", CameraAngleSpeed, ranges::speed);
    r.state("CameraPosY", CameraPosY);
    r.field("CameraPosSpeed", CameraPosSpeed, ranges::speed);
    r.field("JumpForce", JumpForce, ranges::force);
    r.field("RunSpeed", RunSpeed, ranges::speed);
    r.state("AttackParticle", AttackParticle);
    r.state("jump", jump);
    r.state("playerAlive", playerAlive);
    r.state("finish", finish);
    r.state("boolBarrel01", boolBarrel01);
    r.state("moveDir", moveDir);
    r.state("controller", controller);
    r.state("attackBool", attackBool);
    r.state("attackDelay", attackDelay);
    r.state("jumpBool", jumpBool);
    r.state("fallWall", fallWall);
    r.state("barrelReady", barrelReady);
    r.state("finishLoop", finishLoop);
    r.state("pCollider", pCollider);
    reflect_dead(r);
    r.op("Jump", &PlayerFullController::Jump);
    r.op("Attack", &PlayerFullController::Attack);
    r.op("FallWall", &PlayerFullController::FallWall);
    r.op("Idle", &PlayerFullController::Idle);
    r.op("Walk", &PlayerFullController::Walk);
    r.op("Run", &PlayerFullController::Run);
}

void PlayerFullController::start() {
    finishLoop = true;
    StopSounds({&barrelSFX, &eatSFX, &lifeSFX, &jumpSFX, &attackSFX});
    boolBarrel01 = false;

    Object& hero = object();
    controller = hero.get_component<CharacterController>();
    StartHero();

    jumpBool = true;
    fallWall = false;
    collisionEvents.clear();
    CollisionEvents = {};
    AttackParticle = hero.get_component_in_children<ParticleSystem>(true);
    SetAttackBurst(false);
    attackBool = false;
    attackDelay = false;
    finish = false;
    barrelReady = scene().find_with_tag(tag::barrel) != nullptr;
    current = this;
}

void PlayerFullController::update() {
    UpdateSoundVolume({&barrelSFX, &eatSFX, &lifeSFX, &jumpSFX, &attackSFX});

    if (finish) {
        // The celebration: repeated every frame until the scene is left; the
        // finish report itself is made once (FinishedRoutine checks finishLoop).
        animator->set_bool(param::attack, true);
        SetAttackBurst(true);
        // One more attack a frame, each ending 1.5 s later: while time stands
        // still none would end, and they would pile up without bound.
        if (engine().time.time_scale != 0) run(AttackRoutine());
        attackBool = false;
        RiseToFinish();
        return;
    }

    Object& hero = object();
    if (!IsDead()) {
        Steer(fallWall);
        PlaceCamera(cameraLookLift);

        // A hero dropping through a fall zone (its collider a trigger) stands on
        // nothing, not even the floor it passes through. Otherwise solid
        // colliders count: the ground ray sees no trigger volume, so a burger
        // or a zone under the feet gives no jump in mid-air.
        RaycastHit hit;
        const bool grounded =
            !pCollider->is_trigger() && physics::raycast(scene(), hero.position() + Vec3{0, kGroundRayLift, 0},
                                                         Vec3::down(), kGroundRayLength, hit, pCollider.get());
        if (grounded) {
            jump = 0;
            if (!animator->get_bool(param::boolJump)) {
                const float s = rigidbody->velocity().length();
                if (s > 2.5f)
                    Run();
                else if (s > 0.3f)
                    Walk();
                else
                    Idle();
            }
            // The attack waits for the landing, and comes after the animation choice.
            if (attackBool) PerformAttack();
        }
    }

    if (hero.position().y < kFallDeathHeight && !IsDead()) {
        MarkDead();
        animator->set_bool(param::dead, true);
        animator->set_trigger(param::fall);
        GameControl::current->MinLife(1);
    }
}

void PlayerFullController::PerformAttack() {
    PlaySound(attackSFX);
    animator->set_bool(param::attack, true);
    SetAttackBurst(true);
    run(AttackRoutine());
    attackBool = false;
}

void PlayerFullController::Idle() {
    if (!attackBool) animator->set_float(param::speed, 0);
}

void PlayerFullController::Walk() {
    if (!attackBool) animator->set_float(param::speed, 0.5f);
}

void PlayerFullController::Run() {
    if (!attackBool) animator->set_float(param::speed, 1);
}

void PlayerFullController::Jump() {
    if (IsDead() || !jumpBool) return;
    // Only the first press after the ground ray last hit can jump.
    const int presses = jump;
    if (jump < INT_MAX) ++jump;
    if (presses != 0) return;

    const bool airborne = animator->get_bool(param::boolJump);
    const Vec3 v = rigidbody->velocity();
    if (!airborne) {
        if (!(quietJumpWhileAttackWaits && attackBool)) {
            PlaySound(jumpSFX);
            animator->set_bool(param::boolJump, true);
            animator->set_trigger(param::jump);
        }
        rigidbody->set_velocity({v.x, JumpForce, v.z});
        run(statusJump());
        return;
    }
    // The ground ray hit again within 0.8 s of a first jump: the higher roll jump.
    PlaySound(jumpSFX);
    rigidbody->set_velocity({v.x, 2 * JumpForce - 1, v.z});
    animator->set_trigger(param::roll);
    jump = 0;
    jumpBool = false;
    if (boolBarrel01) {
        // Off a bounce barrel the hero may jump again at once.
        animator->set_bool(param::boolJump, false);
        jumpBool = true;
    } else {
        jumpRefusedSince = engine().time.time;
        run(delayJump());
    }
}

void PlayerFullController::Attack() {
    if (attackDelay) return;
    attackBool = true;
    if (attackRefusal <= 0) return;
    attackDelay = true;
    attackRefusedSince = engine().time.time;
    run(AttackDelay());
}

PlayerFullController::Refusal PlayerFullController::AttackRefusal() const {
    return attackDelay ? RefusalSince(attackRefusedSince, attackRefusal) : Refusal{};
}

PlayerFullController::Refusal PlayerFullController::JumpRefusal() const {
    return jumpBool ? Refusal{} : RefusalSince(jumpRefusedSince, kJumpBlock);
}

void PlayerFullController::FallWall() {
    LeftJoystick->OnPointerUp();
    animator->set_trigger(param::fallWall);
    LeftJoystick->OnPointerUp();
}

void PlayerFullController::ContinueAt(const Vec3* respawn) {
    finishLoop = true;
    fallWall = false;
    if (respawn) object().set_position(*respawn);
    // At rest: a hero that died falling would otherwise come back still
    // falling fast, go through the floor and die again at once; a jump pressed
    // in the air would swallow the hop.
    if (Rigidbody* body = rigidbody.get()) {
        body->set_velocity(Vec3::zero());
        body->set_angular_velocity(Vec3::zero());
    }
    jump = 0;
    jumpBool = true;
    animator->set_bool(param::boolJump, false);
    Revive();
    animator->set_bool(param::dead, false);
    Jump();
    Attack();
    pCollider->set_trigger(false);
    OnContinue();
}

bool PlayerFullController::CameraDialog(bool cam, const std::string& status) {
    if (status.empty()) {
        cameraNpc->set_active(cam);
        cameraPlayer->set_active(!cam);
        return !cam;
    }
    cameraNpc->set_active(false);
    cameraPlayer->set_active(false);
    return cam;
}

void PlayerFullController::on_collision_enter(const Collision& c) {
    if (!c.other) return;
    Object& other = *c.other;
    const std::string& t = other.tag;
    if (t == tag::wall) {
        fallWall = true;
        FallWall();
    } else if (t == tag::look) {
        // Dialog zones speak through their trigger volume only.
    } else if (t == tag::barrel) {
        boolBarrel01 = false;
        if (animator->get_bool(param::attack)) BreakBarrel(other);
    } else if (t == tag::barrel_01) {
        // The hero bounces off (a first jump whatever it was doing, unless a variant
        // bounces only when a jump is possible), then the barrel breaks.
        boolBarrel01 = true;
        if (bounceResetsJump) {
            jumpBool = true;
            jump = 0;
            animator->set_bool(param::boolJump, false);
        }
        Jump();
        BreakBarrel(other);
    } else if (t == tag::barrel_checkpoint) {
        BarrelCheckPoint::current->StartAction();
    } else if (t == tag::Finish) {
        // In the training stage, after the trainer's last dialog, the finish
        // waits until a barrel was broken. A stage without a dialog box is no
        // training stage: its finish counts at once.
        DialogControl* dialog = DialogControl::current.get();
        if (dialog && dialog->validationDialog == 3) {
            if (BarrelBrokenUnderParents()) finish = true;
        } else {
            finish = true;
        }
    } else if (t == tag::monster || t == tag::monster1 || t == tag::monster2 || t == tag::boss_frog) {
        Die();
    } else if (t == tag::trap) {
        fallWall = true;
        FallWall();
        Die();
    }
}

bool PlayerFullController::BarrelBrokenUnderParents() const {
    for (Object* parent : scene().find_all_with_tag(tag::BarrelParent))
        for (Object* barrel : parent->children())
            if (!barrel->active_self()) return true;
    return false;
}

void PlayerFullController::BreakBarrel(Object& barrel) {
    PlaySound(barrelSFX);
    BarrelExplosion::current->Explode(&barrel);
    barrel.set_active(false);
}

void PlayerFullController::OnDeath() {
    animator->set_bool(param::dead, true);
    animator->set_trigger(param::death);
}

void PlayerFullController::on_trigger_enter(Collider& other) {
    Object& zone = other.object();
    const std::string& t = zone.tag;
    if (t == tag::fall) {
        // The hero stops standing on anything and drops; the death comes below the stage.
        pCollider->set_trigger(true);
        animator->set_trigger(param::fall);
        fallWall = true;
        FallWall();
    } else if (t == tag::eat) {
        EatBurger(zone);
    } else if (t == tag::life) {
        TakeLife(other);
    } else if (t == tag::look) {
        // A stage without dialogs ignores dialog zones; the box opens only
        // when the stage's dialog has a line to show (Open logs otherwise).
        DialogControl* dialog = DialogControl::current.get();
        StageLookControl* look = StageLookControl::current.get();
        if (dialog && look) dialog->Open(look->stageLook);
    }
}

void PlayerFullController::on_particle_collision(Object& other) {
    if (other.tag == tag::particleMagic) Die();
}

Sequence PlayerFullController::AttackRoutine() {
    co_await wait(1.5f);
    animator->set_bool(param::attack, false);
    SetAttackBurst(false);
    // The clearing belongs to the hero: it ends with the hero, not with the breaker.
    if (barrelReady) run(BarrelExplosion::current->barrelDestroy());
}

Sequence PlayerFullController::statusJump() {
    co_await wait(0.8f);
    animator->set_bool(param::boolJump, false);
}

Sequence PlayerFullController::delayJump() {
    co_await wait(kJumpBlock);
    jumpBool = true;
}

Sequence PlayerFullController::AttackDelay() {
    co_await wait(attackRefusal);
    attackDelay = false;
}

void PlayerFullController::SetAttackBurst(bool playing) {
    ParticleSystem* particles = AttackParticle.get();
    if (!particles) {
        warn_once("the hero has no attack particle system; its attacks stay unseen");
        return;
    }
    if (playing)
        particles->play();
    else
        particles->stop();
}

}  // namespace tamburo
