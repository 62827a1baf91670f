#pragma once
// The Bullet side of the physics module. Private to engine/physics.
//
// Every collision object in Bullet is a Body: either the body of a Rigidbody
// (shaped by its object's first live collider, or shapeless), or the "solo"
// body of a collider that no Rigidbody carries (a fixed collider that follows
// its object). Bodies point back to their Body record through the user pointer.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/dispatcher.h"
#include "engine/physics/physics.h"

namespace tamburo {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 to_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat to_quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// A value that changes whenever the world placement of `o` may have changed:
// it mixes the transform versions of the object and all its ancestors, root first,
// so that a child's stamp is one step from its parent's.
constexpr std::uint64_t kRootStamp = 0x9e3779b97f4a7c15ull;
std::uint64_t stamp_under(std::uint64_t parent_stamp, const Object& o);
std::uint64_t placement_stamp(const Object& o);

// Collision filter groups. Fixed colliders never meet each other. kGroupOwned marks a
// collider that belongs to a body, kGroupPass a body with a pass group (the pair
// filter looks closer only at those).
// A collider body is fixed when no body owns it, kinematic when one does.
enum : int { kGroupDynamic = 1, kGroupKinematic = 2, kGroupFixed = 4, kGroupOwned = 8, kGroupPass = 16 };

// Bullet's user index of a body holds its collider's id (0: none), the second user
// index its tags: the shape of a rigid body (shape_of_a_body), a trigger. The
// contact pass reads them without leaving Bullet's objects.
enum : int { kTagBody = 1, kTagTrigger = 2 };
// A body in a world follows its object: a move of the object (or of an ancestor)
// puts it on the world's list of bodies to bring up to date before the next step.
struct Body : PlacementFollower {
    enum class Kind { fixed, kinematic, dynamic };

    explicit Body(btCollisionShape* shape);
    Body(const Body&) = delete;
    void placement_changed() override;

    btRigidBody bt;
    Object* object = nullptr;        // whose placement the body follows (and writes, when dynamic)
    Collider* collider = nullptr;    // reported in contacts; null for a shapeless rigid body
    Rigidbody* rigidbody = nullptr;  // null for a solo collider body
    Object* owner = nullptr;         // the object of the Rigidbody this body belongs to (never collide)
    Kind kind = Kind::fixed;
    int pass_group = 0;                    // the rigid body's pass group, as last applied
    bool turns = true;                     // the rigid body's rotation is not frozen, as last applied
    Vec3 offset;                           // the shape's centre in the object's frame (scaled)
    std::uint64_t stamp = 0;               // placement_stamp of the object when last pushed or written
    PhysicsWorld::Impl* world = nullptr;   // set while the body is in a world
    int steps_unmoved = 0;                 // a kinematic body's steps since code last moved it
    int slot = -1;                         // index in the world's body list
    bool dirty = false;                    // on the world's list of bodies to bring up to date
    bool moving = false;                   // on the world's list of bodies that are not fixed
    bool in_array = false;                 // in Bullet's array of collision objects (fixed bodies never are)
    bool filtered = false;                 // added with an owned or pass group: the pair filter is needed
    int order = -1;                        // index in the world's Bullet order (see PhysicsWorld::Impl)
    mutable std::uint32_t query_mark = 0;  // de-duplicates overlap results
};

// Broadphase entries for many fixed colliders at once, made straight among the
// broadphase's fixed entries as one balanced tree (fixed_bulk.cpp). Their pairs
// are looked for with the given entries of bodies that can move only: fixed
// colliders never meet each other.
struct FixedEntry {
    btCollisionObject* object;
    int group, mask;
};
void add_fixed_entries(btDbvtBroadphase& broadphase, const std::vector<FixedEntry>& entries,
                       const std::vector<btBroadphaseProxy*>& moving);

// The shape a collider was built with, to notice changes made by code.
struct ShapeKey {
    float v[9] = {};  // object scale xyz, center xyz, up to three shape parameters
    bool operator==(const ShapeKey&) const = default;
    Vec3 scale() const { return {v[0], v[1], v[2]}; }
    Vec3 offset() const { return {v[3] * v[0], v[4] * v[1], v[5] * v[2]}; }
};

struct Collider::Impl {
    enum class Kind { box, sphere, capsule, other };
    Collider* self = nullptr;
    Kind kind = Kind::other;
    std::unique_ptr<btCollisionShape> shape;
    // The collider's own body, made the first time no rigid body carries it.
    std::unique_ptr<Body> solo;
    bool solo_placed() const { return solo && solo->world; }
    Rigidbody* driver = nullptr;  // the Rigidbody whose body carries this shape
    std::uint32_t id = 0;         // per world, in order of first activation: pair keys and result order
    ShapeKey built;
    bool registered = false;  // live and known to the world
    bool pending = false;     // waiting for the world to place it
    // The body that carries this collider in the world, or null.
    Body* carrier();
};

// The key of c's shape at the given object scale, and a Bullet shape built from it.
ShapeKey shape_key(const Collider& c, Vec3 scale);
std::unique_ptr<btCollisionShape> make_shape(const Collider& c, const ShapeKey& key);
// Whether c's fields (center and shape parameters) are still those of the key.
bool shape_fields_match(const Collider& c, const ShapeKey& key);

struct Rigidbody::Impl {
    Impl() : body(&empty) {}
    btEmptyShape empty;
    Body body;
    Collider* primary = nullptr;
    // The settings the Bullet body was last given.
    struct Applied {
        float mass = -1, drag = -1, angular_drag = -1, dt = -1;
        bool use_gravity = false, is_kinematic = false, freeze_rotation = false;
        Vec3 gravity;
        int pass_group = 0;
        bool operator==(const Applied&) const = default;
        bool matches(const Rigidbody& rb, float step, Vec3 g) const {
            return mass == rb.mass && drag == rb.drag && angular_drag == rb.angular_drag && dt == step &&
                   use_gravity == rb.use_gravity && is_kinematic == rb.is_kinematic &&
                   freeze_rotation == rb.freeze_rotation && gravity == g && pass_group == rb.pass_group;
        }
    } applied;
    bool pending = false;  // waiting for the world to (re)build the body
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    // --- membership (from the components' hooks) ---------------------------
    void collider_enabled(Collider& c);
    void collider_disabled(Collider& c);
    void rigidbody_enabled(Rigidbody& rb);
    void rigidbody_disabled(Rigidbody& rb);
    void trigger_changed(Collider& c);
    void settings_changed(Rigidbody& rb);
    void rebuild_shape(Collider& c);
    // A shape field written through its setter: checked before the next step or query.
    void shape_written(Collider& c);
    // b's placement, shape or settings may have changed since it was last brought up to date.
    void mark_dirty(Body& b);

    // --- stepping and queries --------------------------------------------
    // Brings Bullet up to date with the scene: pending bodies, moved objects,
    // changed shapes and settings.
    void sync();
    void step(float dt);
    bool raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit, const Collider* ignore);
    std::vector<Collider*> overlap_sphere(Vec3 center, float radius);

    // Keeps fixed colliders apart and bodies away from the colliders they own.
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };

    // The dispatcher keeps manifolds and algorithms in pools of its own, which grow
    // (dispatcher.h): the configuration's pools, made full with the world, are left
    // as small as they go.
    static btDefaultCollisionConstructionInfo unused_pools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1;
        return info;
    }

    PhysicsWorld& owner;
    PairFilter filter;  // declared before the world, which refers to it
    btDefaultCollisionConfiguration config{unused_pools()};
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // The body whose placement the world is writing back to its object: that is no move by code.
    const Body* writing_back = nullptr;

private:
    // A pair that starts touching in a step, keyed by collider ids.
    struct Touch {
        std::uint64_t key;
        int manifold;
        bool operator<(const Touch& o) const { return key < o.key; }
    };
    struct Event {
        Handle<Collider> a, b;
        Vec3 point;
        Vec3 normal;  // from b towards a
        bool trigger;
    };

    void mark_pending(Rigidbody& rb);
    void set_massless_kind(Body& b, Body::Kind kind);  // fixed or kinematic, for collider bodies
    void add_body(Body& b, Body::Kind kind);
    void remove_body(Body& b);
    // Into and out of Bullet. Fixed bodies go into the broadphase only (Bullet's
    // per-object loops never meet them); the rest keep in Bullet's array the order
    // they would have had with every body in it, which is what Bullet computes with.
    void bt_add(Body& b, int group, int mask);
    void bt_remove(Body& b);
    void make_proxy(Body& b, int group, int mask);
    // The broadphase entries of the fixed colliders of a bulk, made at once among the fixed ones.
    void add_bulk();
    // Bullet's array of collision objects from `from` on: indices as Bullet keeps them.
    void renumber_array(int from);
    // Sleeping: dynamic bodies fall asleep at rest, kinematic ones when left unmoved.
    void set_sleep_policy(Body& b);
    // Wakes every sleeping body whose bounds touch the box (or b's bounds).
    void wake_near(const btVector3& lo, const btVector3& hi);
    void wake_around(Body& b);
    // A kinematic body is awake while code moves it and for one step after.
    static void wake_kinematic(Body& b);
    void settle_kinematic(Body& b);  // after each step
    void set_trigger_flag(Body& b, bool trigger);
    void readd(Body& b);              // after a change of shape or kind, keeping the body's slot
    void refresh_shape(Collider& c);  // for a collider no body carries yet
    void place_solo(Collider& c);
    void build_rigidbody(Rigidbody& rb);
    void apply_settings(Rigidbody& rb, float dt);
    void push_placement(Body& b);
    void push_placement(Body& b, std::uint64_t stamp);
    // The last parent a body wrote through (bodies of one burst share their parent).
    struct ParentCache {
        const Object* parent = nullptr;
        std::uint64_t stamp = 0;
        Vec3 position, scale;
        Quat inverse_rotation;
        bool plain = false;  // not turned, not scaled
    };
    void write_back(Body& b, ParentCache& cache);
    // Everything sync checks on one body: shape, trigger flag, settings, placement.
    struct StampCache {
        const Object* parent = nullptr;
        std::uint64_t stamp = 0;
    };
    void bring_up_to_date(Body& b, StampCache& cache);
    // Keeps b on the list of bodies that are not fixed exactly while it is in the world and not fixed.
    void file_moving(Body& b);
    void set_owner(Body& b, Object* owner);
    void gather_contacts();
    // A manifold's key, or that its pair is never reported.
    static void classify(const btPersistentManifold& m, ContactRecord& r);
    void dispatch_events();

    std::vector<Body*> bodies_;  // every body in the Bullet world
    // Bodies to bring up to date at the next sync: moved by code, reshaped, given new settings.
    std::vector<Body*> dirty_, processing_;
    // Bodies that are not fixed (rigid bodies, colliders that follow one), in the order of
    // the body list once sorted: the step writes them back and settles them, and sync
    // compares their settings; fixed colliders cost the step nothing until they change.
    std::vector<Body*> moving_;
    bool moving_sorted_ = true;
    // Every body in the order Bullet's array would hold them were fixed bodies in it too
    // (Bullet removes by moving the last object into the gap), and which of them are in it.
    std::vector<Body*> order_;
    std::vector<unsigned char> order_in_array_;
    int filtered_ = 0;  // bodies in the world that need the pair filter
    // New colliders in one sync that make a bulk; a bulk's fixed colliders wait here
    // for their broadphase entries until all are placed.
    static constexpr std::size_t kBulk = 256;
    bool bulk_ = false;
    std::vector<FixedEntry> bulk_fixed_;
    std::vector<btBroadphaseProxy*> bulk_moving_;  // the entries of the bodies that can move, then
    std::vector<Collider*> pending_colliders_;     // colliders to place before the next step or query
    std::vector<Rigidbody*> pending_;              // bodies to (re)build before the next step or query
    std::uint32_t next_id_ = 1;
    std::uint32_t query_serial_ = 0;
    float dt_ = 0.02f;
    Vec3 gravity_applied_;
    // Reused every step: no allocation once they have grown.
    std::vector<Touch> fresh_;
    std::vector<Event> events_;
};

}  // namespace tamburo
