#include "game/player/player_controller_endless_run.h"

#include <algorithm>

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "game/flow/game_control.h"
#include "game/loot/barrel_explosion.h"
#include "game/names.h"

namespace tamburo {

namespace tag = names::tag;

namespace {
constexpr float kJumpLock = 0.5f;        // seconds before another jump is accepted
constexpr float kWallDeathDelay = 1.5f;  // seconds of tumbling before a wall kills
constexpr Vec3 kTumbleStep{20, 0, 0};    // degrees per frame about the hero's own x ...
constexpr Vec3 kTumbleTwist{0, -1, 0};   // ... and then about its own y
constexpr const char* kJumpTrigger = "turn";
}  // namespace

void PlayerControllerEndlessRun::reflect(Reflector& r) {
    r.state("rigidbody", rigidbody);
    r.state("animator", animator);
    r.field("jumpPower", jumpPower, ranges::force);
    r.field("lerpTime", lerpTime);
    r.field("laneXPosition", laneXPosition, ranges::length);
    r.state("isTurningRight", isTurningRight);
    r.state("isTurningLeft", isTurningLeft);
    r.state("lerpPos", lerpPos);
    r.state("lastLaneChange", lastLaneChange);
    r.state("lanePos", lanePos);
    reflect_dead(r);
    r.field("barrelSFX", barrelSFX);
    r.field("eatSFX", eatSFX);
    r.field("lifeSFX", lifeSFX);
    r.field("jumpSFX", jumpSFX);
    r.field("attackSFX", attackSFX);
    r.state("boolJump", boolJump);
    r.state("fallWall", fallWall);
    r.field("CameraAngleY", CameraAngleY);
    r.field("CameraAngleSpeed", CameraAngleSpeed, ranges::speed);
    r.field("CameraPosY", CameraPosY);
    r.field("CameraPosSpeed", CameraPosSpeed, ranges::speed);
    r.state("beginDragPos", beginDragPos);
    r.state("isDragging", isDragging);
    r.field("LeftJoystick", LeftJoystick);
    r.state("pCollider", pCollider);
    r.op("Tap", &PlayerControllerEndlessRun::Tap);
    r.op("Jump", &PlayerControllerEndlessRun::Jump);
    r.op("Attack", &PlayerControllerEndlessRun::Attack);
    r.op("Turn", &PlayerControllerEndlessRun::Turn);
}

void PlayerControllerEndlessRun::start() {
    finishLoop = true;
    StopSounds({&barrelSFX, &eatSFX, &lifeSFX, &jumpSFX, &attackSFX});
    StartHero();
    current = this;
    boolJump = false;
    fallWall = false;
    stickSide = 0;
}

void PlayerControllerEndlessRun::update() {
    UpdateSoundVolume({&barrelSFX, &eatSFX, &lifeSFX, &jumpSFX, &attackSFX});
    if (IsDead()) return;
    Object& hero = object();
    if (fallWall) {
        // Tumbling after a wall: fixed turns per frame, no more lane changes.
        hero.rotate(kTumbleStep);
        hero.rotate(kTumbleTwist);
        return;
    }
    ReadStick();

    const float now = static_cast<float>(engine().time.time);
    if (isTurningLeft) {
        if (lanePos - 1 >= -1) {
            lastLaneChange = now;
            lanePos -= 1;
            lerpPos -= laneXPosition;
        }
        isTurningLeft = false;
    }
    if (isTurningRight) {
        if (lanePos + 1 <= 1) {
            lastLaneChange = now;
            lanePos += 1;
            lerpPos += laneXPosition;
        }
        isTurningRight = false;
    }

    // The glide reaches the lane lerpTime after the change; no glide time moves at once.
    const float t = lerpTime > 0 ? clamp((now - lastLaneChange) / lerpTime, 0, 1) : 1;
    const Vec3 p = hero.position();
    hero.set_position({lerp(p.x, lerpPos, t), p.y, 0});
}

void PlayerControllerEndlessRun::ReadStick() {
    // The keys and a game controller's stick drive the on-screen joystick: a
    // sideways push turns once, as a swipe does.
    const Joystick* stick = LeftJoystick.get();
    if (!stick) return;
    const float h = stick->Horizontal();
    const int side = h >= kStickTurn ? 1 : h <= -kStickTurn ? -1 : 0;
    if (side != 0 && side != stickSide) Turn(side > 0 ? 1 : 0);
    stickSide = side;
}

void PlayerControllerEndlessRun::Tap() {
    if (isDragging) return;
    Jump();
}

void PlayerControllerEndlessRun::BeginDrag(Vec2 pointer) {
    isDragging = true;
    beginDragPos = pointer;
}

void PlayerControllerEndlessRun::EndDrag(Vec2 pointer) {
    if (!isDragging) return;
    // Pixels count up the screen, so an upward swipe ends at a larger y.
    if (pointer.y - beginDragPos.y > kSwipeJumpPixels) {
        Jump();
    } else if (pointer.x > beginDragPos.x) {
        isTurningRight = true;
        isTurningLeft = false;
    } else if (pointer.x < beginDragPos.x) {
        isTurningLeft = true;
        isTurningRight = false;
    }
    isDragging = false;
}

void PlayerControllerEndlessRun::Turn(int nextPost) {
    isTurningRight = nextPost == 1;
    isTurningLeft = nextPost != 1;
}

void PlayerControllerEndlessRun::Jump() {
    if (boolJump) return;
    if (Animator* a = animator.get()) a->set_trigger(kJumpTrigger);
    boolJump = true;
    jumpedAt = engine().time.time;
    PlaySound(jumpSFX);
    if (Rigidbody* body = rigidbody.get()) body->add_force({0, jumpPower, 0});
    run(JumpRoutine());
}

void PlayerControllerEndlessRun::on_collision_enter(const Collision& c) {
    if (!c.other) return;
    Object& other = *c.other;
    const std::string& t = other.tag;
    if (t == tag::monster || t == tag::monster1 || t == tag::monster2 || t == tag::boss_frog) {
        Die();
    } else if (t == tag::wall) {
        if (fallWall) return;
        fallWall = true;
        run(WallRoutine());
    } else if (t == tag::barrel_02) {
        // Any contact breaks it: loot and fragments, which the road pieces clear.
        PlaySound(barrelSFX);
        BarrelExplosion::current->Explode(&other);
        other.set_active(false);
    }
}

void PlayerControllerEndlessRun::on_trigger_enter(Collider& other) {
    Object& zone = other.object();
    const std::string& t = zone.tag;
    if (t == tag::fall) {
        // A tumbling hero is already on its way out: the wall's death is the one.
        if (!IsDead() && !fallWall) Die();
    } else if (t == tag::eat) {
        PlaySound(eatSFX);
        GameControl::current->AddScore(1);
        // The burger belongs to a pooled group: switched off, never destroyed.
        zone.set_active(false);
    } else if (t == tag::life) {
        TakeLife(other);
    }
}

PlayerControllerEndlessRun::Refusal PlayerControllerEndlessRun::JumpRefusal() const {
    return boolJump ? RefusalSince(jumpedAt, kJumpLock) : Refusal{};
}

Sequence PlayerControllerEndlessRun::JumpRoutine() {
    co_await wait(kJumpLock);
    boolJump = false;
}

Sequence PlayerControllerEndlessRun::WallRoutine() {
    if (IsDead()) co_return;
    co_await wait(kWallDeathDelay);
    Die();
}

// --- the touch area -------------------------------------------------------------

PlayerControllerEndlessRun* EndlessRunTouch::Runner() {
    PlayerControllerEndlessRun* runner = PlayerControllerEndlessRun::current.get();
    if (!runner) warn_once("the stage has no runner (PlayerControllerEndlessRun) to steer");
    return runner;
}

void EndlessRunTouch::OnPointerClick(Vec2) {
    if (auto* r = Runner()) r->Tap();
}

void EndlessRunTouch::OnBeginDrag(Vec2 pixel) {
    if (auto* r = Runner()) r->BeginDrag(pixel);
}

void EndlessRunTouch::OnEndDrag(Vec2 pixel) {
    if (auto* r = Runner()) r->EndDrag(pixel);
}

}  // namespace tamburo
