// Colliders: shapes from the component's fields and the object's scale, and
// their membership in the scene's physics world.
#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/physics/physics_internal.h"

namespace tamburo {

namespace {

// Turns a collider's fields and its object's scale into Bullet shapes, and passes changes on to
// the scene's physics world. Enabling settles the collider's kind and then registers it. shape_key
// packs scale, center and dimensions into one key, make_shape builds the Bullet shape from that
// key, and shape_fields_match tests a key against the current fields. Later edits reach the world
// only while the collider is registered.
Collider::Impl::Kind kind_of(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return Collider::Impl::Kind::box;
    if (dynamic_cast<const SphereCollider*>(&c)) return Collider::Impl::Kind::sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return Collider::Impl::Kind::capsule;
    return Collider::Impl::Kind::other;
}

// Bullet misbehaves with zero-sized shapes; a flattened collider keeps a sliver.
constexpr float kMinExtent = 1e-4f;

// Drops the sign and enforces the minimum: -2 gives 2, and 0 gives 0.0001.
float positive(float v) { return std::max(std::fabs(v), kMinExtent); }

}  // namespace

// Slots 0-2 hold the scale, 3-5 the center, 6-8 the dimensions of the kind. make_shape and
// shape_fields_match read the same slots, so a change of layout must be made in all three.
ShapeKey shape_key(const Collider& c, Vec3 scale) {
    ShapeKey k;
    k.v[0] = scale.x;
    k.v[1] = scale.y;
    k.v[2] = scale.z;
    k.v[3] = c.center.x;
    k.v[4] = c.center.y;
    k.v[5] = c.center.z;
    // The kind is known once the collider has been registered; static_cast keeps the
    // per-step check free of dynamic casts.
    switch (c.impl()->kind) {
        case Collider::Impl::Kind::box: {
            const Vec3 s = static_cast<const BoxCollider&>(c).size;
            k.v[6] = s.x;
            k.v[7] = s.y;
            k.v[8] = s.z;
            break;
        }
        case Collider::Impl::Kind::sphere:
            k.v[6] = static_cast<const SphereCollider&>(c).radius;
            break;
        case Collider::Impl::Kind::capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            k.v[6] = cap.radius;
            k.v[7] = cap.height;
            break;
        }
        case Collider::Impl::Kind::other:
            break;
    }
    return k;
}

// Compares exactly and leaves out the scale in slots 0-2, so a key whose scale alone is outdated
// still matches.
bool shape_fields_match(const Collider& c, const ShapeKey& k) {
    if (c.center.x != k.v[3] || c.center.y != k.v[4] || c.center.z != k.v[5]) return false;
    switch (c.impl()->kind) {
        case Collider::Impl::Kind::box: {
            const Vec3 s = static_cast<const BoxCollider&>(c).size;
            return s.x == k.v[6] && s.y == k.v[7] && s.z == k.v[8];
        }
        case Collider::Impl::Kind::sphere:
            return static_cast<const SphereCollider&>(c).radius == k.v[6];
        case Collider::Impl::Kind::capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            return cap.radius == k.v[6] && cap.height == k.v[7];
        }
        case Collider::Impl::Kind::other:
            break;
    }
    return true;
}

// The center in slots 3-5 plays no part in the shape built here. Mirrored scales count by their
// size alone.
std::unique_ptr<btCollisionShape> make_shape(const Collider& c, const ShapeKey& k) {
    const float sx = std::fabs(k.v[0]), sy = std::fabs(k.v[1]), sz = std::fabs(k.v[2]);
    switch (c.impl()->kind) {
        case Collider::Impl::Kind::box:
            // Bullet takes half extents: size 2 at scale 3 gives 3.
            return std::make_unique<btBoxShape>(
                btVector3(positive(k.v[6] * sx) * 0.5f, positive(k.v[7] * sy) * 0.5f, positive(k.v[8] * sz) * 0.5f));
        case Collider::Impl::Kind::sphere:
            // A sphere can't be stretched, so the largest axis scale wins: radius 0.5 at scale (1,
            // 2, 3) becomes 1.5.
            return std::make_unique<btSphereShape>(positive(k.v[6] * std::max({sx, sy, sz})));
        case Collider::Impl::Kind::capsule: {
            // Radius 0.5 and height 2 at scale (1, 2, 1) give r = 0.5, h = 4 and a straight part
            // of 3. With a y scale of 0.25, h is 0.5, less than both caps, and the straight part
            // stops at 0.
            const float r = positive(k.v[6] * std::max(sx, sz));
            const float h = std::fabs(k.v[7] * sy);
            // Bullet's capsule height is the straight part between the caps.
            return std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2 * r));
        }
        case Collider::Impl::Kind::other:
            break;
    }
    // An unknown kind still gets a shape, so the result is never null.
    return std::make_unique<btEmptyShape>();
}

// Mass 0 makes the body static at first. The user pointer leads from Bullet's object back to this
// Body, which must therefore stay at its address.
Body::Body(btCollisionShape* shape) : bt(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape)) {
    bt.setUserPointer(this);
}

// With a driver, its body counts only if it was made for this very collider; otherwise the result
// is null, as it is for a solo body not placed.
Body* Collider::Impl::carrier() {
    if (driver) {
        Body& b = driver->impl()->body;
        return b.collider == self ? &b : nullptr;
    }
    return solo_placed() ? solo.get() : nullptr;
}

// --- Collider -------------------------------------------------------------

Collider::Collider() : impl_(std::make_unique<Impl>()) {
    impl_->self = this;
    // The derived part doesn't exist yet during this constructor, so a dynamic cast couldn't tell
    // the kind; on_enable settles it.
    impl_->kind = Impl::Kind::other;
}

Collider::~Collider() {
    // Normally switched off (and out of the world) before it is freed.
    if (impl_->registered)
        if (auto* w = scene().find_system<PhysicsWorld>()) w->impl().collider_disabled(*this);
}

void Collider::set_trigger(bool on) {
    is_trigger_ = on;
    if (!impl_->registered) return;
    if (auto* w = scene().find_system<PhysicsWorld>()) w->impl().trigger_changed(*this);
}

// The nearest enabled rigidbody wins, starting at the collider's own object; a disabled one is
// passed over and the walk goes on upwards.
Rigidbody* Collider::attached_rigidbody() const {
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* rb = o->get_component<Rigidbody>(); rb && rb->enabled()) return rb;
    return nullptr;
}

void Collider::on_enable() {
    // Must come before registration, since the shape functions switch on the kind.
    if (impl_->kind == Impl::Kind::other) impl_->kind = kind_of(*this);
    scene().system<PhysicsWorld>().impl().collider_enabled(*this);
}

void Collider::on_disable() {
    if (auto* w = scene().find_system<PhysicsWorld>()) w->impl().collider_disabled(*this);
}

void Collider::shape_changed() {
    if (!impl_->registered) return;
    if (auto* w = scene().find_system<PhysicsWorld>()) w->impl().rebuild_shape(*this);
}

void Collider::shape_written() {
    if (!impl_->registered) return;
    if (auto* w = scene().find_system<PhysicsWorld>()) w->impl().shape_written(*this);
}

void Collider::reflect(Reflector& r) {
    r.field("isTrigger", is_trigger_);
    r.field("center", center);
    // Each collider is one body in the physics world: a scene is held to a budget of them.
    r.uses(Budget::bodies, 1, "isTrigger");
}

void BoxCollider::reflect(Reflector& r) {
    Collider::reflect(r);
    r.field("size", size, ranges::length);
}

void SphereCollider::reflect(Reflector& r) {
    Collider::reflect(r);
    r.field("radius", radius, ranges::length);
}

void CapsuleCollider::reflect(Reflector& r) {
    Collider::reflect(r);
    r.field("radius", radius, ranges::length);
    r.field("height", height, ranges::length);
}

}  // namespace tamburo
