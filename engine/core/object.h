#pragma once
// Scene objects: name, tag, active flag, parent and ordered children, a
// transform (local position, rotation, scale; world placement derived) and
// components. Objects are owned by their scene; refer to them by Handle<Object>.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace tamburo {

class Scene;
class Behaviour;
struct Collision;
class Collider;

// Something that follows an object's world placement (a physics body) and must
// hear when that may have changed: a setter of the object or of an ancestor, or
// a new parent. Followers that hear nothing may take it that nothing moved.
class PlacementFollower {
public:
    virtual void placement_changed() = 0;

protected:
    ~PlacementFollower() = default;

private:
    friend class Object;
    PlacementFollower* next_follower_ = nullptr;  // the object's next follower
};

class Object : public Trackable {
public:
    Object(Scene& scene, std::string name);
    ~Object() override;

    std::string name;
    std::string tag = "Untagged";

    Scene& scene() const { return *scene_; }

    // --- hierarchy -------------------------------------------------------
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    Object* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Moves this object under new_parent (nullptr: to the scene root), last in its child order.
    // keep_world keeps the world placement; otherwise the local placement is kept.
    void set_parent(Object* new_parent, bool keep_world = true);
    // Moves this object to the front of its parent's child order (or of the scene's roots).
    void set_as_first_sibling();
    // A descendant by relative path ("Panel/Button"); inactive ones included.
    Object* find(std::string_view path) const;
    // "Root/Child/Grandchild".
    std::string path() const;
    bool is_descendant_of(const Object* ancestor) const;

    // --- activation ------------------------------------------------------
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return live_; }
    void set_active(bool on);
    // Deferred to the end of the frame; destroys the children too.
    void destroy();
    bool destroy_pending() const { return destroy_pending_; }

    // --- transform -------------------------------------------------------
    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_position(Vec3 p);
    void set_local_rotation(Quat q);
    void set_local_scale(Vec3 s);
    Vec3 local_euler_angles() const { return local_rotation_.euler_angles(); }
    void set_local_euler_angles(Vec3 e) { set_local_rotation(Quat::euler(e)); }

    // The world placement. A root object's is its own local one, read and set
    // here in the header: the every-frame code of a crowd of props pays no call.
    Vec3 position() const { return parent_ ? parented_position() : local_position_; }
    Quat rotation() const { return parent_ ? parented_rotation() : local_rotation_; }
    Vec3 lossy_scale() const;
    void set_position(Vec3 p) {
        if (parent_) return set_parented_position(p);
        local_position_ = p;
        touch();
    }
    void set_rotation(Quat q);
    Vec3 euler_angles() const { return rotation().euler_angles(); }
    void set_euler_angles(Vec3 e) { set_rotation(Quat::euler(e)); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    // Moves by delta in world space (self_space: in this object's own axes).
    void translate(Vec3 delta, bool self_space = false);
    // Turns by Euler angles in degrees about this object's own axes (world axes with world_space).
    void rotate(Vec3 euler_degrees, bool world_space = false);
    // Turns so that forward points at target, and up as near the world's up (or
    // the up given) as that allows. Nothing changes when target is where this is.
    void look_at(Vec3 target);
    void look_at(Vec3 target, Vec3 up);
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    Vec3 transform_direction(Vec3 local) const { return rotation() * local; }
    // Counts every change of this object's own placement (not its parents').
    std::uint64_t transform_version() const { return transform_version_; }
    // A follower hears of every change of this object's world placement until it is removed.
    void add_follower(PlacementFollower* f);
    void remove_follower(PlacementFollower* f);

    // --- components ------------------------------------------------------
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only on request.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !live_ && parent_ && parent_->live_) return nullptr;
        if (auto* t = get_component<T>()) return t;
        for (auto* c : children_) {
            if (!include_inactive && !c->active_self_) continue;
            if (auto* t = c->get_component_in_children<T>(include_inactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect<T>(out, include_inactive);
        return out;
    }
    template <class T>
    T* add_component() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    // Adds a component by registered type name; nullptr if the type is unknown.
    Component* add_component(const std::string& type);
    Component* attach(std::unique_ptr<Component> c);

    // --- callbacks from physics and particles ------------------------------
    void send_collision_enter(const Collision& c);
    void send_trigger_enter(Collider& other);
    void send_particle_collision(Object& other);

private:
    friend class Scene;
    template <class T>
    void collect(std::vector<T*>& out, bool include_inactive) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* c : children_)
            if (include_inactive || c->active_self_) c->collect<T>(out, include_inactive);
    }
    void touch() {
        ++transform_version_;
        if (followed_below_) [[unlikely]]
            tell_followers();
    }
    // The followers of this object and of its descendants. Out of line and cold:
    // most objects have none, and their setters stay as lean as before.
    [[gnu::cold, gnu::noinline]] void tell_followers();
    // Adds to the count of followers at or below this object, here and in every ancestor.
    void count_followers(int delta);
    // What both look_at overloads do.
    void turn_to(Vec3 target, Vec3 up);
    // The world placement of an object with a parent.
    Vec3 parented_position() const;
    Quat parented_rotation() const;
    void set_parented_position(Vec3 p);
    // Recomputes live_ for this subtree and runs enable/disable hooks.
    void refresh_live();
    bool parent_live() const;

    Scene* scene_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 local_position_;
    Quat local_rotation_;
    Vec3 local_scale_ = Vec3::one();
    int followed_below_ = 0;  // followers on this object and its descendants
    std::uint64_t transform_version_ = 0;
    // The first of this object's followers; each names the next. Beside what a
    // setter touches anyway.
    PlacementFollower* followers_ = nullptr;
    bool active_self_ = true;
    bool live_ = false;
    bool destroy_pending_ = false;
};

}  // namespace tamburo
