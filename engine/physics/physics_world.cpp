// The scene's physics world: membership of bodies, the fixed step, contact
// reports and the pushes between scene placement and Bullet.
#include <algorithm>
#include <cmath>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/physics/physics_internal.h"

namespace tamburo {

namespace {

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

// Pair keys sort by the lower collider id, then the higher; the low bit tells
// a trigger pair from a solid one (a collider switched to a trigger while touching
// reports trigger-enter with what it touches).
std::uint64_t pair_key(std::uint32_t a, std::uint32_t b, bool trigger) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 33) | (std::uint64_t(b) << 1) | (trigger ? 1u : 0u);
}

const Body& body_of(const btCollisionObject* o) { return *static_cast<const Body*>(o->getUserPointer()); }

void set_flag(btCollisionObject& o, int flag, bool on) {
    const int f = o.getCollisionFlags();
    o.setCollisionFlags(on ? (f | flag) : (f & ~flag));
}

// Per-step velocity factor (1 - drag * dt) as Bullet's damping, which Bullet applies
// as (1 - damping)^dt.
float damping_for(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    const float keep = std::clamp(1 - drag * dt, 0.0f, 1.0f);
    return std::clamp(1 - std::pow(keep, 1 / dt), 0.0f, 1.0f);
}

int group_of(Body::Kind k) {
    switch (k) {
        case Body::Kind::fixed:
            return kGroupFixed;
        case Body::Kind::kinematic:
            return kGroupKinematic;
        case Body::Kind::dynamic:
            return kGroupDynamic;
    }
    return kGroupFixed;
}

int group_of(const Body& b) {
    return group_of(b.kind) | (!b.rigidbody && b.owner ? kGroupOwned : 0) | (b.pass_group ? kGroupPass : 0);
}

int mask_of(Body::Kind k) { return k == Body::Kind::fixed ? (kGroupDynamic | kGroupKinematic) : -1; }

// The shape of a rigid body, dynamic or kinematic, rather than a collider
// without one or a further collider that only follows a body.
bool shape_of_a_body(const Body& b) {
    return b.kind == Body::Kind::dynamic || (b.kind == Body::Kind::kinematic && b.rigidbody);
}

// Whenever the kind changes the body is re-added, and tagged again; so is a
// body whose trigger flag changes.
void tag(Body& b) {
    b.bt.setUserIndex(b.collider ? int(b.collider->impl()->id) : 0);
    b.bt.setUserIndex2((shape_of_a_body(b) ? kTagBody : 0) | (b.bt.hasContactResponse() ? 0 : kTagTrigger));
}

float safe_div(float a, float b) { return b != 0 ? a / b : 0.0f; }

// The object of the nearest live rigid body on c's object or above it.
Object* owner_of(const Collider& c) {
    for (Object* o = &c.object(); o; o = o->parent())
        if (auto* rb = o->get_component<Rigidbody>(); rb && rb->is_live()) return o;
    return nullptr;
}

}  // namespace

std::uint64_t stamp_under(std::uint64_t parent_stamp, const Object& o) {
    return mix(parent_stamp ^ mix(o.transform_version() * 0x100000001b3ull ^ reinterpret_cast<std::uintptr_t>(&o)));
}

std::uint64_t placement_stamp(const Object& o) {
    return stamp_under(o.parent() ? placement_stamp(*o.parent()) : kRootStamp, o);
}

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    // Bullet asks for every overlapping pair on every step: stay with the proxies.
    if (!((p0->m_collisionFilterGroup | p1->m_collisionFilterGroup) & (kGroupOwned | kGroupPass))) return true;
    const Body& a = body_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Body& b = body_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // Bodies of one pass group go through each other.
    if (a.pass_group && a.pass_group == b.pass_group) return false;
    // A body never collides with the colliders it owns.
    return !(a.owner && a.owner == b.owner);
}

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    world.setGravity(to_bt(owner.gravity));
    gravity_applied_ = owner.gravity;
    // Moving bodies refresh their bounds each step; fixed colliders only when code moves them.
    world.setForceUpdateAllAabbs(false);
    // The pair filter is in place while a body needs it (see bt_add).
}

PhysicsWorld::Impl::~Impl() {
    for (Body* b : bodies_) {
        // The order no longer matters: straight out.
        if (b->in_array) {
            world.removeRigidBody(&b->bt);
        } else {
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b->bt.getBroadphaseHandle(), &dispatcher);
            broadphase.destroyProxy(b->bt.getBroadphaseHandle(), &dispatcher);
            b->bt.setBroadphaseHandle(nullptr);
        }
        b->in_array = false;
        b->order = -1;
        b->object->remove_follower(b);
        b->world = nullptr;
        b->slot = -1;
        b->dirty = b->moving = false;
    }
    bodies_.clear();
    dirty_.clear();
    moving_.clear();
    for (Rigidbody* rb : pending_) rb->impl()->pending = false;
    for (Collider* c : pending_colliders_) c->impl()->pending = false;
}

// --- membership ------------------------------------------------------------

void PhysicsWorld::Impl::set_massless_kind(Body& b, Body::Kind kind) {
    b.kind = kind;
    b.bt.setMassProps(0, btVector3(0, 0, 0));  // sets CF_STATIC_OBJECT
    if (kind == Body::Kind::kinematic) {
        // Bullet marks massless bodies static; a kinematic body must not be.
        set_flag(b.bt, btCollisionObject::CF_STATIC_OBJECT, false);
        set_flag(b.bt, btCollisionObject::CF_KINEMATIC_OBJECT, true);
        wake_kinematic(b);
    } else {
        set_flag(b.bt, btCollisionObject::CF_KINEMATIC_OBJECT, false);
        b.bt.forceActivationState(ISLAND_SLEEPING);  // fixed bodies never need waking
    }
}

void PhysicsWorld::Impl::add_body(Body& b, Body::Kind kind) {
    if (b.rigidbody) {
        b.kind = kind;  // mass and flags come from the body's settings
        set_sleep_policy(b);
    } else {
        set_massless_kind(b, kind);
    }
    tag(b);
    push_placement(b);
    // Just placed: nothing has moved yet (a kinematic body takes its velocity from moves).
    b.bt.setInterpolationWorldTransform(b.bt.getWorldTransform());
    bt_add(b, group_of(b), mask_of(kind));
    b.world = this;
    b.slot = int(bodies_.size());
    bodies_.push_back(&b);
    b.object->add_follower(&b);
    file_moving(b);
    // A sleeping body meets a new neighbour only awake (a zone switched on around a
    // frog that stands still, a collider appearing where the hero rests).
    wake_around(b);
}

void PhysicsWorld::Impl::set_sleep_policy(Body& b) {
    // A dynamic body may fall asleep once it rests (Bullet's thresholds: below
    // 0.8 m/s and 1 rad/s for 2 s); a kinematic one sleeps while code leaves it
    // where it is (settle_kinematic).
    if (b.kind == Body::Kind::kinematic) {
        wake_kinematic(b);
    } else {
        b.bt.forceActivationState(ACTIVE_TAG);
        b.bt.setDeactivationTime(0);
    }
}

void PhysicsWorld::Impl::wake_kinematic(Body& b) {
    b.bt.forceActivationState(DISABLE_DEACTIVATION);
    b.steps_unmoved = 0;
}

void PhysicsWorld::Impl::settle_kinematic(Body& b) {
    // Awake, Bullet wakes everything a kinematic body touches in every step: a frog
    // standing beside a resting fragment would keep it, and all it touches, awake
    // for ever. Unmoved for two steps (the second one gave it a velocity of zero),
    // it sleeps; bodies that move still meet it, a sleeping pair keeps its contact.
    if (b.bt.getActivationState() != ISLAND_SLEEPING && ++b.steps_unmoved >= 2)
        b.bt.forceActivationState(ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::wake_near(const btVector3& lo, const btVector3& hi) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o->getActivationState() != ISLAND_SLEEPING || o->isStaticObject()) return true;
            if (o->isKinematicObject())
                wake_kinematic(*static_cast<Body*>(o->getUserPointer()));
            else
                o->activate(true);
            return true;
        }
    } waker;
    // A resting body's box touches what it rests on only within Bullet's margins.
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(lo - margin, hi + margin, waker);
}

void PhysicsWorld::Impl::wake_around(Body& b) {
    if (!b.world) return;
    btVector3 lo, hi;
    b.bt.getAabb(lo, hi);
    wake_near(lo, hi);
}

void PhysicsWorld::Impl::remove_body(Body& b) {
    if (!b.world) return;
    // Bullet leaves what rested on the body asleep in the air.
    wake_around(b);
    bt_remove(b);
    b.object->remove_follower(&b);
    if (b.dirty) {
        // On the list for the next sync, or on the one this sync works through.
        if (auto it = std::find(dirty_.begin(), dirty_.end(), &b); it != dirty_.end())
            dirty_.erase(it);
        else
            std::replace(processing_.begin(), processing_.end(), &b, static_cast<Body*>(nullptr));
        b.dirty = false;
    }
    Body* last = bodies_.back();
    bodies_[b.slot] = last;
    last->slot = b.slot;
    bodies_.pop_back();
    b.world = nullptr;
    b.slot = -1;
    file_moving(b);
    // The last body took the freed slot.
    if (last != &b && last->moving) moving_sorted_ = false;
}

void PhysicsWorld::Impl::bt_add(Body& b, int group, int mask) {
    // Without owned colliders or pass groups the pair filter decides as Bullet's own
    // test of groups and masks does, and Bullet asks it of every pair in every step.
    b.filtered = group & (kGroupOwned | kGroupPass);
    if (b.filtered && filtered_++ == 0) world.getPairCache()->setOverlapFilterCallback(&filter);
    b.order = int(order_.size());
    order_.push_back(&b);
    b.in_array = b.kind != Body::Kind::fixed;
    order_in_array_.push_back(b.in_array);
    if (b.in_array) {
        world.addRigidBody(&b.bt, group, mask);  // last in the array, as it is last in the order
        return;
    }
    // What addRigidBody does with a fixed body, but for the array: asleep, and a
    // broadphase proxy on the shape's bounds.
    b.bt.setActivationState(ISLAND_SLEEPING);
    if (bulk_) {
        bulk_fixed_.push_back({&b.bt, group, mask});
        return;
    }
    make_proxy(b, group, mask);
}

void PhysicsWorld::Impl::add_bulk() {
    bulk_ = false;
    if (bulk_fixed_.size() >= kBulk) {
        // A course: one tree for the lot among Bullet's fixed entries, and pairs
        // with what can move.
        bulk_moving_.clear();
        for (Body* b : moving_)
            if (btBroadphaseProxy* p = b->bt.getBroadphaseHandle()) bulk_moving_.push_back(p);
        add_fixed_entries(broadphase, bulk_fixed_, bulk_moving_);
    } else {
        // A few fixed colliders among many new bodies (a burst and its floor) are
        // made one by one as Bullet makes them, which is what the bodies' results
        // follow: in an order that jumps about (by the hash of each collider's id,
        // fixed for a run), so that Bullet's tree, which takes each new entry
        // beside the nearest one, does not stack up a row of them.
        auto key = [](const FixedEntry& e) {
            return mix(static_cast<Body*>(e.object->getUserPointer())->collider->impl()->id);
        };
        std::sort(bulk_fixed_.begin(), bulk_fixed_.end(),
                  [&key](const FixedEntry& a, const FixedEntry& b) { return key(a) < key(b); });
        for (const FixedEntry& e : bulk_fixed_)
            make_proxy(*static_cast<Body*>(e.object->getUserPointer()), e.group, e.mask);
    }
    bulk_fixed_.clear();
}

void PhysicsWorld::Impl::make_proxy(Body& b, int group, int mask) {
    btVector3 lo, hi;
    b.bt.getCollisionShape()->getAabb(b.bt.getWorldTransform(), lo, hi);
    b.bt.setBroadphaseHandle(
        broadphase.createProxy(lo, hi, b.bt.getCollisionShape()->getShapeType(), &b.bt, group, mask, &dispatcher));
}

void PhysicsWorld::Impl::bt_remove(Body& b) {
    if (b.filtered && --filtered_ == 0) world.getPairCache()->setOverlapFilterCallback(nullptr);
    b.filtered = false;
    const int at = b.order;
    Body* last = order_.back();
    order_[at] = last;
    order_in_array_[at] = order_in_array_.back();
    last->order = at;
    order_.pop_back();
    order_in_array_.pop_back();
    b.order = -1;
    btCollisionObjectArray& array = world.getCollisionObjectArray();
    if (b.in_array) {
        const int index = b.bt.getWorldArrayIndex();
        // Bullet moves the last object of its array into the gap: right when the last
        // body of the order is in the array too, since that is the same body.
        world.removeRigidBody(&b.bt);
        b.in_array = false;
        if (last != &b && !last->in_array && index < array.size()) {
            // A fixed body takes the gap in the order: the rest keep their order.
            btCollisionObject* moved = array[index];
            for (int i = index; i + 1 < array.size(); ++i) array[i] = array[i + 1];
            array[array.size() - 1] = moved;
            renumber_array(index);
        }
        return;
    }
    // A fixed body: what removeRigidBody does, but for the array.
    btBroadphaseProxy* proxy = b.bt.getBroadphaseHandle();
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
    broadphase.destroyProxy(proxy, &dispatcher);
    b.bt.setBroadphaseHandle(nullptr);
    if (last == &b || !last->in_array) return;
    // The last body of the order, one in the array, takes the gap: in the array it
    // now comes before every body that follows the gap in the order.
    const int rank = int(std::count(order_in_array_.begin(), order_in_array_.begin() + at, 1));
    btCollisionObject* moved = array[array.size() - 1];
    for (int i = array.size() - 1; i > rank; --i) array[i] = array[i - 1];
    array[rank] = moved;
    renumber_array(rank);
}

void PhysicsWorld::Impl::renumber_array(int from) {
    btCollisionObjectArray& array = world.getCollisionObjectArray();
    for (int i = from; i < array.size(); ++i) array[i]->setWorldArrayIndex(i);
}

void PhysicsWorld::Impl::file_moving(Body& b) {
    const bool want = b.world && b.kind != Body::Kind::fixed;
    if (want == b.moving) return;
    b.moving = want;
    if (want) {
        if (!moving_.empty() && moving_.back()->slot > b.slot) moving_sorted_ = false;
        moving_.push_back(&b);
    } else {
        moving_.erase(std::find(moving_.begin(), moving_.end(), &b));
    }
}

void PhysicsWorld::Impl::mark_dirty(Body& b) {
    if (b.dirty || !b.world) return;
    b.dirty = true;
    dirty_.push_back(&b);
}

void Body::placement_changed() {
    if (world && world->writing_back != this) world->mark_dirty(*this);
}

void PhysicsWorld::Impl::readd(Body& b) {
    if (!b.world) return;
    // Removing drops the body's broadphase pairs and manifolds, so a new shape or
    // kind starts clean; the pairs come back in the next step's collision pass.
    // What rested on the old shape, and the body itself, must see the new one.
    wake_around(b);
    if (b.kind == Body::Kind::dynamic) b.bt.activate(true);
    if (b.kind == Body::Kind::kinematic) wake_kinematic(b);
    bt_remove(b);
    tag(b);
    bt_add(b, group_of(b), mask_of(b.kind));
    world.updateSingleAabb(&b.bt);
}

void PhysicsWorld::Impl::set_owner(Body& b, Object* owner) {
    if (b.owner == owner) return;
    b.owner = owner;
    if (!b.rigidbody) {
        set_massless_kind(b, owner ? Body::Kind::kinematic : Body::Kind::fixed);
        file_moving(b);
    }
    readd(b);  // new group, and pairs with the new owner's body dropped
}

void PhysicsWorld::Impl::refresh_shape(Collider& c) {
    auto& ci = *c.impl();
    const ShapeKey key = shape_key(c, c.object().lossy_scale());
    if (ci.shape && key == ci.built) return;
    ci.built = key;
    ci.shape = make_shape(c, key);
    if (ci.solo) ci.solo->bt.setCollisionShape(ci.shape.get());
}

void PhysicsWorld::Impl::place_solo(Collider& c) {
    // Code often moves and scales a new object right after adding its collider.
    refresh_shape(c);
    auto& ci = *c.impl();
    if (!ci.solo) {
        ci.solo = std::make_unique<Body>(ci.shape.get());
        ci.solo->collider = &c;
    }
    Body& b = *ci.solo;
    b.object = &c.object();
    b.owner = owner_of(c);
    b.offset = c.impl()->built.offset();
    b.bt.setCollisionShape(c.impl()->shape.get());
    set_flag(b.bt, btCollisionObject::CF_NO_CONTACT_RESPONSE, c.is_trigger());
    // A collider that belongs to a body moves with it: kinematic. The rest is fixed.
    add_body(b, b.owner ? Body::Kind::kinematic : Body::Kind::fixed);
}

void PhysicsWorld::Impl::collider_enabled(Collider& c) {
    auto& ci = *c.impl();
    if (!ci.id) ci.id = next_id_++;
    ci.registered = true;
    // Placed at the next sync: new objects are usually moved, scaled and given a body
    // right after their collider, and one placement is cheaper than three.
    ci.pending = true;
    pending_colliders_.push_back(&c);
}

void PhysicsWorld::Impl::collider_disabled(Collider& c) {
    auto& ci = *c.impl();
    if (!ci.registered) return;
    ci.registered = false;
    if (ci.pending) {
        ci.pending = false;
        pending_colliders_.erase(std::find(pending_colliders_.begin(), pending_colliders_.end(), &c));
    }
    if (ci.solo) remove_body(*ci.solo);
    if (Rigidbody* rb = ci.driver) {
        ci.driver = nullptr;
        auto& ri = *rb->impl();
        if (ri.primary == &c) {
            // The body loses its shape now; it is rebuilt from what is left before the next step.
            remove_body(ri.body);
            ri.primary = nullptr;
            ri.body.collider = nullptr;
            ri.body.bt.setCollisionShape(&ri.empty);
            if (rb->is_live()) mark_pending(*rb);
        }
    }
}

void PhysicsWorld::Impl::rigidbody_enabled(Rigidbody& rb) { mark_pending(rb); }

void PhysicsWorld::Impl::rigidbody_disabled(Rigidbody& rb) {
    auto& ri = *rb.impl();
    if (ri.pending) {
        ri.pending = false;
        pending_.erase(std::find(pending_.begin(), pending_.end(), &rb));
    }
    remove_body(ri.body);
    ri.primary = nullptr;
    ri.body.collider = nullptr;
    ri.body.bt.setCollisionShape(&ri.empty);
    // When the whole object switches off its colliders go too; otherwise they stay as
    // fixed colliders.
    for (auto& comp : rb.object().components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || !c->impl()->registered) continue;
        c->impl()->driver = nullptr;
        if (!rb.object().active_in_hierarchy()) continue;
        if (c->impl()->solo_placed()) {
            set_owner(*c->impl()->solo, owner_of(*c));
        } else {
            place_solo(*c);
        }
    }
}

void PhysicsWorld::Impl::mark_pending(Rigidbody& rb) {
    auto& ri = *rb.impl();
    if (ri.pending) return;
    ri.pending = true;
    pending_.push_back(&rb);
}

void PhysicsWorld::Impl::build_rigidbody(Rigidbody& rb) {
    auto& ri = *rb.impl();
    ri.pending = false;
    if (!rb.is_live()) return;
    Object& o = rb.object();
    Body& b = ri.body;
    remove_body(b);

    // The first live collider shapes the body; the others follow the object.
    Collider* primary = nullptr;
    for (auto& comp : o.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c || !c->impl()->registered) continue;
        auto& ci = *c->impl();
        if (!primary) {
            primary = c;
            continue;
        }
        ci.driver = nullptr;
        if (!ci.solo_placed())
            place_solo(*c);
        else
            set_owner(*ci.solo, &o);
    }
    if (ri.primary && ri.primary != primary) {
        Collider* old = ri.primary;
        old->impl()->driver = nullptr;
        if (old->impl()->registered && !old->impl()->solo_placed()) place_solo(*old);
    }
    ri.primary = primary;

    b.object = &o;
    b.owner = &o;
    b.rigidbody = &rb;
    if (primary) {
        auto& ci = *primary->impl();
        if (ci.solo) remove_body(*ci.solo);
        ci.driver = &rb;
        refresh_shape(*primary);
        b.collider = primary;
        b.offset = ci.built.offset();
        b.bt.setCollisionShape(ci.shape.get());
        set_flag(b.bt, btCollisionObject::CF_NO_CONTACT_RESPONSE, primary->is_trigger());
    } else {
        b.collider = nullptr;
        b.offset = Vec3::zero();
        b.bt.setCollisionShape(&ri.empty);
        set_flag(b.bt, btCollisionObject::CF_NO_CONTACT_RESPONSE, false);
    }
    ri.applied.mass = -1;  // the shape changed: mass and inertia again
    apply_settings(rb, dt_);
    add_body(b, b.kind);
}

void PhysicsWorld::Impl::apply_settings(Rigidbody& rb, float dt) {
    auto& ri = *rb.impl();
    const Rigidbody::Impl::Applied want{rb.mass,        rb.drag,         rb.angular_drag,    dt,
                                        rb.use_gravity, rb.is_kinematic, rb.freeze_rotation, owner.gravity,
                                        rb.pass_group};
    if (want == ri.applied) return;
    Body& b = ri.body;
    const Body::Kind kind = rb.is_kinematic ? Body::Kind::kinematic : Body::Kind::dynamic;
    const bool kind_changed = kind != b.kind;
    // A new pass group filters the body's pairs anew (the re-add below).
    const bool group_changed = rb.pass_group != b.pass_group;
    ri.applied = want;
    b.kind = kind;
    b.pass_group = rb.pass_group;

    if (kind == Body::Kind::dynamic) {
        const float m = std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (b.collider) b.bt.getCollisionShape()->calculateLocalInertia(m, inertia);
        b.bt.setMassProps(m, inertia);
        set_flag(b.bt, btCollisionObject::CF_KINEMATIC_OBJECT, false);
    } else {
        b.bt.setMassProps(0, btVector3(0, 0, 0));
        set_flag(b.bt, btCollisionObject::CF_STATIC_OBJECT, false);
        set_flag(b.bt, btCollisionObject::CF_KINEMATIC_OBJECT, true);
        b.bt.setInterpolationWorldTransform(b.bt.getWorldTransform());
    }
    b.bt.updateInertiaTensor();
    b.bt.setAngularFactor(rb.freeze_rotation ? 0.0f : 1.0f);
    b.turns = !rb.freeze_rotation;
    if (rb.freeze_rotation) b.bt.setAngularVelocity(btVector3(0, 0, 0));
    b.bt.setDamping(damping_for(rb.drag, dt), damping_for(rb.angular_drag, dt));
    b.bt.setFlags(rb.use_gravity ? (b.bt.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                                 : (b.bt.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    b.bt.setGravity(rb.use_gravity ? to_bt(owner.gravity) : btVector3(0, 0, 0));
    // New settings (a change of world gravity among them) act on a sleeping body too.
    if (kind_changed) set_sleep_policy(b);
    if (kind == Body::Kind::dynamic) b.bt.activate(true);
    if ((kind_changed || group_changed) && b.world) readd(b);
}

void PhysicsWorld::Impl::settings_changed(Rigidbody& rb) { apply_settings(rb, dt_); }

void PhysicsWorld::Impl::set_trigger_flag(Body& b, bool trigger) {
    set_flag(b.bt, btCollisionObject::CF_NO_CONTACT_RESPONSE, trigger);
    tag(b);
    // Its pairs have new keys (a solid pair that becomes a trigger pair enters anew).
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getBody0() == &b.bt || m->getBody1() == &b.bt) dispatcher.forget(m);
    }
    // A body resting on a collider that became a trigger falls through it.
    if (b.world) wake_around(b);
}

void PhysicsWorld::Impl::trigger_changed(Collider& c) {
    if (Body* b = c.impl()->carrier()) set_trigger_flag(*b, c.is_trigger());
}

void PhysicsWorld::Impl::shape_written(Collider& c) {
    if (Body* b = c.impl()->carrier()) mark_dirty(*b);
}

void PhysicsWorld::Impl::rebuild_shape(Collider& c) {
    auto& ci = *c.impl();
    if (!ci.registered) return;
    // What rested on the old shape wakes (the re-add wakes what touches the new one).
    if (Body* b = ci.carrier()) wake_around(*b);
    ci.built = shape_key(c, c.object().lossy_scale());
    auto old = std::move(ci.shape);  // freed once no body refers to it
    ci.shape = make_shape(c, ci.built);
    if (ci.solo) ci.solo->bt.setCollisionShape(ci.shape.get());
    if (ci.solo_placed()) {
        ci.solo->offset = ci.built.offset();
        readd(*ci.solo);
        push_placement(*ci.solo);
    }
    if (ci.driver && ci.driver->impl()->primary == &c) {
        Rigidbody& rb = *ci.driver;
        Body& b = rb.impl()->body;
        b.bt.setCollisionShape(ci.shape.get());
        b.offset = ci.built.offset();
        rb.impl()->applied.mass = -1;
        apply_settings(rb, dt_);
        readd(b);
        push_placement(b);
    }
}

// --- placement ---------------------------------------------------------------

void PhysicsWorld::Impl::push_placement(Body& b) { push_placement(b, placement_stamp(*b.object)); }

void PhysicsWorld::Impl::push_placement(Body& b, std::uint64_t stamp) {
    const Object& o = *b.object;
    const Quat r = o.rotation();
    const btTransform t(to_bt(r), to_bt(o.position() + r * b.offset));
    b.stamp = stamp;
    // Code that writes the placement a body already has (some does every frame: the
    // hero's, a waiting frog's) moves nothing and wakes nothing.
    if (b.world && b.bt.getWorldTransform() == t) return;
    // A move by code is no rest: the body wakes, and so does whatever rested on
    // it or lies where it goes (Bullet wakes neither by itself).
    if (b.world) wake_around(b);
    if (b.kind == Body::Kind::dynamic) b.bt.activate(true);
    if (b.kind == Body::Kind::kinematic) wake_kinematic(b);
    b.bt.setWorldTransform(t);
    // A kinematic body gets its velocity from the move (Bullet compares with the
    // previous placement); anything else is placed outright.
    if (b.kind != Body::Kind::kinematic) b.bt.setInterpolationWorldTransform(t);
    if (b.world) {
        world.updateSingleAabb(&b.bt);
        wake_around(b);
    }
}

void PhysicsWorld::Impl::write_back(Body& b, ParentCache& cache) {
    Object& o = *b.object;
    // The body itself knows where it is; what follows it (colliders on it and below) must hear.
    writing_back = &b;
    const btTransform& t = b.bt.getWorldTransform();
    const Quat r = to_quat(t.getRotation());
    const Vec3 origin = to_vec(t.getOrigin());
    const Vec3 p = b.offset == Vec3::zero() ? origin : origin - r * b.offset;
    const bool turn = b.turns;
    if (const Object* parent = o.parent()) {
        // The same arithmetic as Object::set_position / set_rotation, with the
        // parent's placement worked out once for all its children.
        if (parent != cache.parent) {
            const Quat inverse = parent->rotation().inverse();
            const Vec3 scale = parent->lossy_scale();
            cache = {parent,
                     placement_stamp(*parent),
                     parent->position(),
                     scale,
                     inverse,
                     inverse == Quat::identity() && scale == Vec3::one()};
        }
        if (cache.plain) {
            // An unturned, unscaled parent (a burst's holder): nothing to rotate or divide.
            if (turn) o.set_local_rotation(r);
            o.set_local_position(p - cache.position);
        } else {
            if (turn) o.set_local_rotation(cache.inverse_rotation * r);
            const Vec3 d = cache.inverse_rotation * (p - cache.position);
            o.set_local_position(
                {safe_div(d.x, cache.scale.x), safe_div(d.y, cache.scale.y), safe_div(d.z, cache.scale.z)});
        }
        b.stamp = stamp_under(cache.stamp, o);
    } else {
        if (turn) o.set_local_rotation(r);
        o.set_local_position(p);
        b.stamp = stamp_under(kRootStamp, o);
    }
    writing_back = nullptr;
    // A body that carries other objects just moved their parent.
    if (o.child_count()) cache.parent = nullptr;
}

void PhysicsWorld::Impl::sync() {
    // A crowd of new colliders (a course built by code) is a bulk: their broadphase
    // entries are made together once all are placed (see bt_add).
    bulk_ = pending_colliders_.size() >= kBulk;
    // Colliders first, in the order they came: a live body on the same object takes
    // its colliders when it is built; the others stand alone.
    for (std::size_t i = 0; i < pending_colliders_.size(); ++i) {
        Collider& c = *pending_colliders_[i];
        auto& ci = *c.impl();
        ci.pending = false;
        if (ci.driver || ci.solo_placed()) continue;
        if (auto* rb = c.object().get_component<Rigidbody>(); rb && rb->is_live())
            mark_pending(*rb);
        else
            place_solo(c);
    }
    pending_colliders_.clear();
    if (bulk_) add_bulk();
    if (!pending_.empty()) {
        for (std::size_t i = 0; i < pending_.size(); ++i) build_rigidbody(*pending_[i]);
        pending_.clear();
    }
    if (!(owner.gravity == gravity_applied_)) {
        gravity_applied_ = owner.gravity;
        world.setGravity(to_bt(owner.gravity));
    }
    // Rigid-body settings may be written straight into their fields: those are compared.
    for (Body* b : moving_)
        if (Rigidbody* rb = b->rigidbody; rb && !b->dirty && !rb->impl()->applied.matches(*rb, dt_, owner.gravity))
            mark_dirty(*b);
    if (dirty_.empty()) return;
    // In the order of the body list, as a walk over every body meets them: the order in
    // which Bullet hears of changes is part of what it computes.
    std::swap(processing_, dirty_);
    std::sort(processing_.begin(), processing_.end(), [](const Body* a, const Body* b) { return a->slot < b->slot; });
    StampCache cache;
    // Slots stay put meanwhile: rebuilds re-add in place.
    for (Body* b : processing_) {
        if (!b) continue;  // taken out meanwhile
        b->dirty = false;
        bring_up_to_date(*b, cache);
    }
    processing_.clear();
}

void PhysicsWorld::Impl::bring_up_to_date(Body& b, StampCache& cache) {
    if (Collider* c = b.collider) {
        // Shape fields and the trigger flag written by code.
        if (!shape_fields_match(*c, c->impl()->built)) rebuild_shape(*c);
        if (c->is_trigger() == b.bt.hasContactResponse()) set_trigger_flag(b, c->is_trigger());
    }
    if (Rigidbody* rb = b.rigidbody; rb && !rb->impl()->applied.matches(*rb, dt_, owner.gravity))
        apply_settings(*rb, dt_);

    // Nothing moves objects during sync, so a parent's stamp holds for all its children.
    const Object& o = *b.object;
    std::uint64_t stamp;
    if (const Object* parent = o.parent()) {
        if (parent != cache.parent) {
            cache.parent = parent;
            cache.stamp = placement_stamp(*parent);
        }
        stamp = stamp_under(cache.stamp, o);
    } else {
        stamp = stamp_under(kRootStamp, o);
    }
    if (stamp != b.stamp) {
        if (b.collider && !(o.lossy_scale() == b.collider->impl()->built.scale())) rebuild_shape(*b.collider);
        if (!b.rigidbody && b.collider) set_owner(b, owner_of(*b.collider));
        push_placement(b, stamp);
    }
}

// --- stepping -------------------------------------------------------------------

void PhysicsWorld::Impl::step(float dt) {
    if (dt <= 0) return;
    dt_ = dt;
    sync();
    // One Bullet step of exactly dt: the engine owns the fixed-step clock.
    world.stepSimulation(dt, 0);
    // In the order of the body list: a body written back under another one that is
    // written back too sees its parent where the walk over every body saw it.
    if (!moving_sorted_) {
        std::sort(moving_.begin(), moving_.end(), [](const Body* a, const Body* b) { return a->slot < b->slot; });
        moving_sorted_ = true;
    }
    ParentCache cache;
    for (Body* b : moving_) {
        // Bullet leaves a sleeping body where it was when it was last written back
        // (or placed, which wakes it): writing it again would write the same. Unless
        // a parent written back before it has moved since, which made it dirty.
        if (b->kind == Body::Kind::dynamic && (b->dirty || b->bt.getActivationState() != ISLAND_SLEEPING))
            write_back(*b, cache);
        else if (b->kind == Body::Kind::kinematic)
            settle_kinematic(*b);
    }
    gather_contacts();
    dispatch_events();
}

void PhysicsWorld::Impl::gather_contacts() {
    // A pair touches from the first step with real contact on, while Bullet keeps
    // points for it. Each manifold's record says whether its pair touched in the last
    // pass; a manifold made since then looks among the pairs whose manifolds went.
    const std::uint32_t last = dispatcher.pass;
    const std::uint32_t now = ++dispatcher.pass;
    std::vector<std::uint64_t>& gone = dispatcher.gone;
    std::sort(gone.begin(), gone.end());
    fresh_.clear();
    const int n = dispatcher.getNumManifolds();
    btPersistentManifold* const* manifolds = dispatcher.getInternalManifoldPointer();
    constexpr int kAhead = 8;  // manifolds lie all over memory: ask for them before they are read
    for (int i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const btPersistentManifold* ahead = manifolds[i + kAhead];
            __builtin_prefetch(&Dispatcher::record(ahead));  // beside the manifold's counts and bodies
            __builtin_prefetch(&ahead->getContactPoint(0).m_distance1);
        }
        const btPersistentManifold* m = manifolds[i];
        const int points = m->getNumContacts();
        if (!points) continue;
        ContactRecord& r = Dispatcher::record(m);
        bool was_touching;
        if (r.state == ContactRecord::unknown) {
            classify(*m, r);
            was_touching = r.state == ContactRecord::counted && std::binary_search(gone.begin(), gone.end(), r.key);
        } else {
            was_touching = r.touched == last;
        }
        if (r.state == ContactRecord::ignored) continue;
        // Manifolds keep near misses too: a pair starts touching only with real contact,
        // and keeps touching while Bullet keeps its points (a resting body hovers a hair
        // above the floor every few steps; that is no new landing).
        // A body that the solver stops right at a surface (the hero walking into
        // the finish) rests a hair above it, 1e-19 or so, and never goes below
        // zero: that is contact too. Real near misses are millimetres away.
        constexpr float kTouching = 1e-4f;
        if (!was_touching) {
            bool contact = false;
            for (int j = 0; j < points && !contact; ++j) contact = m->getContactPoint(j).getDistance() <= kTouching;
            if (!contact) continue;
            fresh_.push_back({r.key, i});
        }
        r.touched = now;
    }
    gone.clear();

    // The new pairs in the order of their keys: the older collider's pairs first.
    std::sort(fresh_.begin(), fresh_.end());
    events_.clear();
    for (std::size_t f = 0; f < fresh_.size(); ++f) {
        const Touch& t = fresh_[f];
        if (f && fresh_[f - 1].key == t.key) continue;
        const btPersistentManifold* m = manifolds[t.manifold];
        int deepest = 0;
        for (int j = 1; j < m->getNumContacts(); ++j)
            if (m->getContactPoint(j).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = j;
        const btManifoldPoint& cp = m->getContactPoint(deepest);
        Collider* a = body_of(m->getBody0()).collider;
        Collider* b = body_of(m->getBody1()).collider;
        Vec3 normal = to_vec(cp.m_normalWorldOnB);  // from body 1 towards body 0
        // The older collider hears first, whichever way round Bullet paired them.
        if (a->impl()->id > b->impl()->id) {
            std::swap(a, b);
            normal = -normal;
        }
        events_.push_back({Handle<Collider>(a), Handle<Collider>(b),
                           to_vec((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f), normal,
                           (t.key & 1) != 0});
    }
}

void PhysicsWorld::Impl::classify(const btPersistentManifold& m, ContactRecord& r) {
    // The collider ids and tags on Bullet's objects (see tag): a manifold's bodies stay
    // its own, and whatever changes their tags starts its records anew.
    const btCollisionObject* a = m.getBody0();
    const btCollisionObject* b = m.getBody1();
    const int id_a = a->getUserIndex(), id_b = b->getUserIndex();
    const int tags = a->getUserIndex2() | b->getUserIndex2();
    const bool trigger = tags & kTagTrigger;
    // Solid contacts count where a rigid body is involved, a kinematic one
    // (moved by code) included; two colliders without a body never meet.
    if (!id_a || !id_b || (!trigger && !(tags & kTagBody))) {
        r.state = ContactRecord::ignored;
        return;
    }
    r.state = ContactRecord::counted;
    r.key = pair_key(std::uint32_t(id_a), std::uint32_t(id_b), trigger);
}

void PhysicsWorld::Impl::dispatch_events() {
    // Callbacks may switch objects off, change triggers or destroy things: each
    // delivery checks that both sides are still there.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const Event& e = events_[i];
        auto both_live = [&e] {
            const Collider* a = e.a.get();
            const Collider* b = e.b.get();
            return a && b && a->is_live() && b->is_live();
        };
        if (!both_live()) continue;
        Collider& a = *e.a.get();
        Collider& b = *e.b.get();
        if (e.trigger) {
            a.object().send_trigger_enter(b);
            if (both_live()) b.object().send_trigger_enter(a);
        } else {
            a.object().send_collision_enter(Collision{&b.object(), &b, e.point, e.normal});
            if (both_live()) b.object().send_collision_enter(Collision{&a.object(), &a, e.point, -e.normal});
        }
    }
}

// --- queries ---------------------------------------------------------------------

bool PhysicsWorld::Impl::raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit,
                                 const Collider* ignore) {
    const Vec3 d = direction.normalized();
    if (d == Vec3::zero() || !(max_distance > 0) || !is_finite(origin)) return false;
    sync();
    const float length = std::min(max_distance, 1e6f);

    struct Closest : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        const Collider* ignore = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
            const Body& b = body_of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return b.collider && b.collider != ignore && !b.collider->is_trigger();
        }
    };
    const btVector3 from = to_bt(origin), to = to_bt(origin + d * length);
    Closest cb(from, to);
    cb.ignore = ignore;
    world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    Collider* c = body_of(cb.m_collisionObject).collider;
    hit.collider = c;
    hit.object = &c->object();
    hit.point = to_vec(cb.m_hitPointWorld);
    hit.normal = to_vec(cb.m_hitNormalWorld).normalized();
    hit.distance = cb.m_closestHitFraction * length;
    return true;
}

std::vector<Collider*> PhysicsWorld::Impl::overlap_sphere(Vec3 center, float radius) {
    std::vector<Collider*> out;
    if (!(radius >= 0) || !is_finite(center)) return out;
    sync();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));

    struct Touching : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        std::uint32_t serial = 0;
        std::vector<Collider*>* out = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return ContactResultCallback::needsCollision(proxy) &&
                   body_of(static_cast<const btCollisionObject*>(proxy->m_clientObject)).collider;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Contact tests report near misses as well.
            if (cp.getDistance() > 0) return 0;
            const btCollisionObject* o =
                w0->getCollisionObject() == probe ? w1->getCollisionObject() : w0->getCollisionObject();
            const Body& b = body_of(o);
            if (b.query_mark != serial) {
                b.query_mark = serial;
                out->push_back(b.collider);
            }
            return 0;
        }
    } cb;
    cb.probe = &probe;
    cb.serial = ++query_serial_;
    cb.out = &out;
    world.contactTest(&probe, cb);
    // In the order the colliders first became active: the same in every run.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->impl()->id < b->impl()->id; });
    return out;
}

// --- PhysicsWorld -------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixed_step(float dt) { impl_->step(dt); }

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit,
                           const Collider* ignore) const {
    return impl_->raycast(origin, direction, max_distance, hit, ignore);
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(Vec3 center, float radius) const {
    return impl_->overlap_sphere(center, radius);
}

namespace physics {

bool raycast(Scene& scene, Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit, const Collider* ignore) {
    return scene.system<PhysicsWorld>().raycast(origin, direction, max_distance, hit, ignore);
}

std::vector<Collider*> overlap_sphere(Scene& scene, Vec3 center, float radius) {
    return scene.system<PhysicsWorld>().overlap_sphere(center, radius);
}

}  // namespace physics

}  // namespace tamburo
