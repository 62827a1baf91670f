// Rigid bodies: velocities, forces and explosion pushes on the Bullet body.
#include "engine/core/object.h"
#include "engine/physics/physics_internal.h"

namespace tamburo {

Rigidbody::Rigidbody() : impl_(std::make_unique<Impl>()) {
    impl_->body.rigidbody = this;
    impl_->body.kind = Body::Kind::dynamic;
}

Rigidbody::~Rigidbody() {
    // Normally switched off (and out of the world) before it is freed.
    if (impl_->body.world || impl_->pending)
        if (auto* w = scene().find_system<PhysicsWorld>()) w->impl().rigidbody_disabled(*this);
}

Vec3 Rigidbody::velocity() const { return to_vec(impl_->body.bt.getLinearVelocity()); }

namespace {
// Bullet leaves a sleeping body asleep whatever is written to it. Writing what
// the body already has (code that holds a resting body still) is no reason to wake.
void wake_for(btRigidBody& bt, bool changes) {
    if (changes && bt.getActivationState() == ISLAND_SLEEPING) bt.activate(true);
}
}  // namespace

void Rigidbody::set_velocity(Vec3 v) {
    btRigidBody& bt = impl_->body.bt;
    wake_for(bt, bt.getLinearVelocity() != to_bt(v));
    bt.setLinearVelocity(to_bt(v));
}

bool Rigidbody::is_sleeping() const { return impl_->body.bt.getActivationState() == ISLAND_SLEEPING; }

Vec3 Rigidbody::angular_velocity() const { return to_vec(impl_->body.bt.getAngularVelocity()) * kRad2Deg; }

void Rigidbody::set_angular_velocity(Vec3 v) {
    // A frozen body does not turn, whatever code asks of it.
    btRigidBody& bt = impl_->body.bt;
    const btVector3 w = freeze_rotation ? btVector3(0, 0, 0) : to_bt(v * kDeg2Rad);
    wake_for(bt, bt.getAngularVelocity() != w);
    bt.setAngularVelocity(w);
}

void Rigidbody::add_force(Vec3 f, ForceMode mode) {
    if (!is_live() || is_kinematic) return;
    btRigidBody& bt = impl_->body.bt;
    wake_for(bt, !(f == Vec3::zero()));
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
        // Bullet adds total force / mass * dt in the next step and then clears it.
        case ForceMode::force:
            bt.applyCentralForce(to_bt(f));
            break;
        case ForceMode::acceleration:
            bt.applyCentralForce(to_bt(f * m));
            break;
        case ForceMode::impulse:
            bt.setLinearVelocity(bt.getLinearVelocity() + to_bt(f / m));
            break;
        case ForceMode::velocity_change:
            bt.setLinearVelocity(bt.getLinearVelocity() + to_bt(f));
            break;
    }
}

void Rigidbody::add_explosion_force(float force, Vec3 position, float radius, float upwards, ForceMode mode) {
    if (!is_live() || is_kinematic) return;
    // The push acts on the centre of the body's shape (its centre of mass).
    const Collider* shape = impl_->primary ? impl_->primary : object().get_component<Collider>();
    const Vec3 centre = shape ? shape->world_center() : object().position();
    Vec3 delta = centre - position;
    const float distance = delta.length();
    if (radius > 0 && distance > radius) return;
    const float falloff = radius > 0 ? 1 - distance / radius : 1;
    // Lowering the centre of the push tilts it upwards.
    delta.y += upwards;
    add_force(delta.normalized() * (force * falloff), mode);
}

void Rigidbody::settings_changed() {
    if (impl_->body.world) impl_->body.world->settings_changed(*this);
}

void Rigidbody::on_enable() { scene().system<PhysicsWorld>().impl().rigidbody_enabled(*this); }

void Rigidbody::on_disable() {
    if (auto* w = scene().find_system<PhysicsWorld>()) w->impl().rigidbody_disabled(*this);
}

void Rigidbody::reflect(Reflector& r) {
    r.field("mass", mass, ranges::mass);
    r.field("useGravity", use_gravity);
    r.field("isKinematic", is_kinematic);
    r.field("freezeRotation", freeze_rotation);
    r.field("drag", drag, ranges::force);
    r.field("angularDrag", angular_drag, ranges::force);
}

}  // namespace tamburo
