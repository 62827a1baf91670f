/*
 * Takes one shot sphere from its launch to its removal. start stops the fire and blast effects and
 * plays the launch sound; after that a contact is judged by the other object's name or tag, and
 * only one with the road is passed on to ChildMoveParent. Each way out goes through Vanish.
 */
#include "game/story/shoot_sphere_explosion.h"

#include "engine/core/object.h"
#include "game/names.h"
#include "game/story/child_move_parent.h"

namespace tamburo {

void ShootSphereExplosion::start() {
    isAttckBoom = false;
    // An empty handle only skips its effect; the sphere still flies.
    if (ParticleSystem* fire = FireParticle.get()) fire->stop();
    if (ParticleSystem* blast = BigBoomParticle.get()) blast->stop();
    if (AudioSource* woosh = optional(wooshAudio, "the sphere flies silently")) woosh->play();
}

void ShootSphereExplosion::update() {
    // Catches a sphere that met neither road, water nor helicopter: at -100.5 it is removed, at
    // exactly -100 not yet.
    if (object().position().y < kLowest) Vanish();
}

void ShootSphereExplosion::Vanish() {
    // The object lives on until the end of the frame, so contacts can still arrive after
    // destroy(); this flag turns them away.
    gone = true;
    object().destroy();
}

void ShootSphereExplosion::on_collision_enter(const Collision& c) {
    // Two contacts in one step would otherwise set off two impacts.
    if (!c.other || gone) return;
    const Object& other = *c.other;
    // The name is tested before the tags, so this object removes the sphere without a burst
    // whatever tag it carries.
    if (other.name == names::object::Heli_1) {
        Vanish();
    } else if (other.tag == names::tag::road) {
        if (ParticleSystem* fire = FireParticle.get()) fire->object().set_active(true);
        if (ParticleSystem* blast = BigBoomParticle.get()) {
            blast->object().set_active(true);
            blast->play();
        }
        if (ParticleSystem* flame = FlameParticle.get()) flame->stop();
        run(StopBoom());
        // The sphere goes in any case, even when the scene has no impact to set off.
        Vanish();
        ChildMoveParent::current->MoveParent();
    } else if (other.tag == names::tag::water) {
        Vanish();
    }
}

Sequence ShootSphereExplosion::StopBoom() {
    co_await wait(1);
    if (ParticleSystem* fire = FireParticle.get()) fire->play();
    run(StopBoom1());
}

Sequence ShootSphereExplosion::StopBoom1() {
    co_await wait(2);
    if (ParticleSystem* blast = BigBoomParticle.get()) {
        blast->stop();
        blast->object().set_active(false);
    }
    isAttckBoom = false;
}

void ShootSphereExplosion::reflect(Reflector& r) {
    r.field("FlameParticle", FlameParticle);
    r.field("BigBoomParticle", BigBoomParticle);
    r.field("FireParticle", FireParticle);
    r.field("moveParent", moveParent);
    r.field("wooshAudio", wooshAudio);
}

}  // namespace tamburo
