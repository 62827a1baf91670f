/*
 * Implements what all heroes share: death, sounds, steering, camera, finish and pickups. A derived
 * hero calls StartHero() first, since steering and the finish work on the rigid body it fetches.
 * Delayed results run as sequences, which report to the stage controller or give the life after
 * their wait.
 */
#include "game/player/hero.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/scene/camera.h"
#include "engine/store/store.h"
#include "game/flow/game_control.h"
#include "game/loot/mouse_life_control.h"
#include "game/names.h"

namespace tamburo {

namespace {
constexpr float kFinishRiseSpeed = 4;  // units per second while celebrating
}  // namespace

void Hero::StartHero() {
    current = this;
    dead = false;
    Object& hero = object();
    rigidbody = hero.get_component<Rigidbody>();
    animator = hero.get_component<Animator>();
    pCollider = hero.get_component<Collider>();
    if (rigidbody.empty()) warn_once("the hero has no rigid body");
    if (animator.empty()) warn_once("the hero has no animator");
    if (pCollider.empty()) warn_once("the hero has no collider");
}

void Hero::Die() {
    // A hero that is already dead is not killed twice: one death, one life.
    if (dead) return;
    // Set before OnDeath() and MinLife(), so a further Die() during either returns at once. After
    // MarkDead() a Die() costs no life for the same reason.
    dead = true;
    OnDeath();
    GameControl::current->MinLife(1);
}

void Hero::StopSounds(std::initializer_list<Handle<AudioSource>*> sounds) {
    for (auto* sfx : sounds)
        if (auto* s = Sound(*sfx)) s->stop();
}

void Hero::UpdateSoundVolume(std::initializer_list<Handle<AudioSource>*> sounds) {
    const float volume = engine().store().get_float(names::key::musicVolume);
    for (auto* sfx : sounds)
        if (auto* s = Sound(*sfx)) s->set_volume(volume);
}

AudioSource* Hero::Sound(const Handle<AudioSource>& sfx) {
    AudioSource* s = sfx.get();
    if (!s) warn_once(std::string("sound \"") + sfx.name() + "\" is not set; it stays silent");
    return s;
}

void Hero::PlaySound(const Handle<AudioSource>& sfx) {
    if (auto* s = Sound(sfx)) s->play();
}

// At yaw 0 a stick pushed fully up is (0, 0, 1), turned by 180 degrees to (0, 0, -1), which gives
// a z velocity of -3 at RunSpeed 3. The vertical velocity is kept, so jumps and falls carry on.
// Locking stops the run but not the drag on CameraPosY.
void Hero::Steer(bool locked) {
    Vec3 d{LeftJoystick->Horizontal(), 0, LeftJoystick->Vertical()};
    if (locked) d = Vec3::zero();

    // Running is camera-relative; the camera looks along -z at a yaw of 0.
    const Vec3 m = Quat::angle_axis(CameraAngleY + 180, Vec3::up()) * d;
    const Vec3 v = rigidbody->velocity();
    rigidbody->set_velocity({RunSpeed * m.x, v.y, RunSpeed * m.z});

    // A released stick normalises to zero, so the hero faces away from the camera.
    const float h = signed_angle(Vec3::forward(), d.normalized() + Vec3::forward() * 0.0001f, Vec3::up());
    object().set_rotation(Quat::angle_axis(CameraAngleY + h + 180, Vec3::up()));

    CameraPosY = clamp(CameraPosY - TouchField->TouchDist().y * CameraPosSpeed, 0, 5);
}

void Hero::PlaceCamera(Vec3 lookLift) {
    Camera* camera = Camera::main(scene());
    if (!camera) {
        warn_once("the stage has no main camera to place");
        return;
    }
    Object& hero = object();
    Object& view = camera->object();
    view.set_position(hero.position() + Quat::angle_axis(CameraAngleY, Vec3::up()) * cameraOffset);
    // Needs the position set just above. With the hero at the origin, yaw 0 and no lift, the
    // camera stands at (0, 3, 3.5) and looks along (0, -3, -3.5).
    view.set_rotation(Quat::look_rotation(hero.position() + lookLift - view.position(), Vec3::up()));
}

void Hero::RiseToFinish() {
    const Vec3 v = rigidbody->velocity();
    rigidbody->set_velocity({v.x, kFinishRiseSpeed, v.z});
    run(FinishedRoutine());
}

void Hero::EatBurger(Object& burger) {
    PlaySound(eatSFX);
    GameControl::current->AddScore(1);
    burger.destroy();
}

void Hero::TakeLife(Collider& pickup) {
    PlaySound(lifeSFX);
    run(particleLife(&pickup));
}

// With length 1.5 and 0.5 s gone, 1 s is left; after 2 s the clamp gives 0 instead of -0.5.
Hero::Refusal Hero::RefusalSince(double since, float length) const {
    const float gone = static_cast<float>(engine().time.time - since);
    return {clamp(length - gone, 0, length), length};
}

Sequence Hero::FinishedRoutine() {
    if (!finishLoop) co_return;
    // Cleared before the wait, so a routine started by a later RiseToFinish() ends at once and the
    // finish is reported once.
    finishLoop = false;
    co_await wait(1);
    GameControl::current->Finished();
}

Sequence Hero::particleLife(Handle<Collider> collider) {
    co_await wait(0.5f);
    // The life and the pickup's record are saved together.
    MouseLifeControl::TakeLife(collider->object());
    // Comes after the life is given, so the hook sees the new count.
    LifeTaken();
}

}  // namespace tamburo
