#pragma once
// Rigid bodies, colliders, contacts, ray casts and overlap queries (Bullet
// underneath; nothing of Bullet shows here).
//
// An object with a collider and no rigid body is a kinematic collider: code
// may move it and bodies collide with it. Contacts are reported after each
// fixed step: collision-enter once per new pair of solid colliders, to both
// objects; trigger-enter once per new pair where either is a trigger, to both.
// A pair that stops touching and touches again reports again.
//
// Which pairs meet: two colliders that no rigid body owns never meet (they
// only stop bodies), and solid contacts are reported only when at least one
// side is the shape of a rigid body, kinematic ones included: whatever code
// moves and must meet a zone, a barrel or a wall carries a kinematic body.
//
// A collider's body is the Rigidbody on its own object (its first live
// collider gives the body its shape). Further colliders on that object, and
// colliders on child objects without their own Rigidbody, follow their object
// like kinematic colliders and never collide with the body that owns them.
//
// Placement: before each step (and before each query) an object moved by code
// is pushed into the physics world (a teleport for a body, velocities kept);
// after each step bodies write their position and rotation back to their
// objects. Shapes follow the object's scale and the collider's fields
// (center, size, radius, height, isTrigger), also when code changes them.
//
// The world hears of changes rather than looking for them: an object's setters
// tell it of moves (its own, an ancestor's, a new parent), the collider's
// setters of new shapes, set_trigger of triggers. A collider, body or object
// that nothing changed costs a step or a query nothing, however many there are.
// So once a collider is live, write its shape through set_center, set_size,
// set_radius and set_height: a field written directly is read when the collider
// is placed and again with the next move of its object or the next setter.
// Rigid-body settings may still be written directly (see Rigidbody).
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace tamburo {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;
    // Triggers report trigger-enter and let bodies pass; switchable at run time.
    bool is_trigger() const { return is_trigger_; }
    void set_trigger(bool on);
    Vec3 center;  // local offset of the shape from the object's origin, scaled with the object
    void set_center(Vec3 c) {
        center = c;
        shape_written();
    }
    // The rigid body on this object or an ancestor, or nullptr.
    Rigidbody* attached_rigidbody() const;
    // World-space centre of the shape.
    Vec3 world_center() const { return object().transform_point(center); }

    void reflect(Reflector& r) override;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

protected:
    void on_enable() override;
    void on_disable() override;
    // Called when the shape's size changes at run time.
    void shape_changed();
    // A setter wrote a shape field: the world checks the shape before the next step or query.
    void shape_written();
    bool is_trigger_ = false;

private:
    friend class PhysicsWorld;
    std::unique_ptr<Impl> impl_;
};

class BoxCollider : public Collider {
    TAMBURO_COMPONENT(BoxCollider)
public:
    Vec3 size = Vec3::one();  // local size, scaled by the object's scale
    void set_size(Vec3 s) {
        size = s;
        shape_written();
    }
    void reflect(Reflector& r) override;
};

class SphereCollider : public Collider {
    TAMBURO_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;  // scaled by the largest scale component
    void set_radius(float r) {
        radius = r;
        shape_written();
    }
    void reflect(Reflector& r) override;
};

class CapsuleCollider : public Collider {
    TAMBURO_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, including the caps; along the object's y axis
    void set_radius(float r) {
        radius = r;
        shape_written();
    }
    void set_height(float h) {
        height = h;
        shape_written();
    }
    void reflect(Reflector& r) override;
};

enum class ForceMode {
    force,            // newtons, applied over one fixed step (velocity += f / mass * dt)
    impulse,          // velocity += f / mass
    velocity_change,  // velocity += f
    acceleration      // velocity += f * dt
};

// A body moved by the physics world. Settings may be written directly; the
// world picks them up before the next step (settings_changed applies them at once):
// each step compares the settings of the world's rigid bodies, never its fixed colliders.
class Rigidbody : public Component {
    TAMBURO_COMPONENT(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;  // kilograms; values below 1e-4 count as 1e-4
    bool use_gravity = true;
    bool is_kinematic = false;  // moved only by code; pushes others
    bool freeze_rotation = false;
    float drag = 0;              // per second: velocity shrinks by drag * dt each step
    float angular_drag = 0.05f;  // the same for the turning speed
    // Bodies that share a nonzero pass group pass through each other and meet
    // everything else as usual (the thin fragments of a burst, which would
    // otherwise pile up and never come to rest). 0, the default, meets everything.
    int pass_group = 0;

    // Metres per second, world space. Kept while the body is switched off.
    Vec3 velocity() const;
    void set_velocity(Vec3 v);
    Vec3 angular_velocity() const;  // degrees per second
    void set_angular_velocity(Vec3 v);
    // A dynamic body that has rested for 2 s (below 0.8 m/s and about 57 degrees/s)
    // sleeps: it costs the step nothing until something wakes it. It wakes when code
    // changes its velocity, turning speed or settings, adds a force or an explosion,
    // or moves it; when world gravity changes; and when a collider or body it touches
    // is moved, reshaped, switched to a trigger or removed, or a collider appears
    // about it. Writing the placement an object already has moves nothing and wakes
    // nothing.
    // A kinematic body sleeps from the second step that code leaves it where it is,
    // and wakes when code moves it or a collider appears or moves about it; bodies
    // that move meet it all the same.
    bool is_sleeping() const;
    // Ignored on kinematic bodies and bodies that are not live.
    void add_force(Vec3 f, ForceMode mode = ForceMode::force);
    // Pushes away from `position`: full force at the centre falling off linearly to
    // nothing at `radius`; `upwards` lowers the centre of the push by that much.
    // Nothing beyond the radius.
    void add_explosion_force(float force, Vec3 position, float radius, float upwards = 0,
                             ForceMode mode = ForceMode::force);
    // Changes that must reach the body at once (mass, gravity, kinematic, frozen rotation).
    void settings_changed();
    void set_mass(float m) {
        mass = m;
        settings_changed();
    }
    void set_use_gravity(bool g) {
        use_gravity = g;
        settings_changed();
    }
    void set_kinematic(bool k) {
        is_kinematic = k;
        settings_changed();
    }

    void reflect(Reflector& r) override;

    struct Impl;
    Impl* impl() const { return impl_.get(); }

protected:
    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;
    std::unique_ptr<Impl> impl_;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Object* object = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

// The scene's physics world; created when the first collider or body appears.
class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    int order() const override { return 0; }
    void fixed_step(float dt) override;

    Vec3 gravity = {0, -9.81f, 0};

    // The nearest solid collider along the ray within max_distance. Triggers are
    // ignored, and so is `ignore` (the caster's own collider) when given.
    bool raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit,
                 const Collider* ignore = nullptr) const;
    // Every live collider (solid or trigger) whose shape touches the sphere.
    std::vector<Collider*> overlap_sphere(Vec3 center, float radius) const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    Scene& scene_;
    std::unique_ptr<Impl> impl_;
};

// What the hero's controllers take from the hero: a character shape that the
// code reads but does not move with (the rigid body does the moving). Data only.
class CharacterController : public Component {
    TAMBURO_COMPONENT(CharacterController)
public:
    float radius = 0.5f;
    float height = 2.0f;
    Vec3 center;
    void reflect(Reflector& r) override;
};

// Scene-level helpers that read like the game's rules.
namespace physics {
bool raycast(Scene& scene, Vec3 origin, Vec3 direction, float max_distance, RaycastHit& hit,
             const Collider* ignore = nullptr);
std::vector<Collider*> overlap_sphere(Scene& scene, Vec3 center, float radius);
}  // namespace physics

enum class PrimitiveType { cube, sphere };
// A new live object with a mesh renderer and its collider (a unit cube or a sphere of diameter 1),
// named "Cube" or "Sphere" when no name is given.
Object* create_primitive(Scene& scene, PrimitiveType type, const std::string& name = "");

}  // namespace tamburo
