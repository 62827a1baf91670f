/*
 * Keeps a tree of scene objects consistent while they are re-parented, moved, switched on and off
 * and given components. Only the local placement is stored; the world placement is worked out on
 * demand by walking up the parents. Transform setters end in touch(), which counts the change and
 * tells followers on the object and below it. Activity changes go through refresh_live(), which
 * compares the wanted state with live_, then syncs components and recurses into children. Hooks
 * run by those syncs can call back into the object, so the loops there use indices or copies of
 * the child list.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace tamburo {

Object::Object(Scene& scene, std::string name_) : name(std::move(name_)), scene_(&scene) {}

Object::~Object() { kill_token(); }

// --- hierarchy -----------------------------------------------------------

bool Object::is_descendant_of(const Object* ancestor) const {
    // Starts at the parent, so an object is not its own descendant, and a null ancestor gives
    // false.
    for (const Object* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void Object::set_parent(Object* new_parent, bool keep_world) {
    // A cycle would leave the walks up the parents, such as count_followers(), without an end, so
    // the move is refused before anything changes.
    if (new_parent == this || (new_parent && new_parent->is_descendant_of(this))) {
        Log::error("cannot make \"" + path() + "\" a child of its own descendant");
        return;
    }
    // Read while the old parent is still linked; once parent_ changes these would give the
    // placement under the new one.
    Vec3 world_pos = position();
    Quat world_rot = rotation();
    Vec3 world_scale = lossy_scale();
    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    from.erase(std::remove(from.begin(), from.end(), this), from.end());
    const int followed = followed_below_;
    // The count covers the whole subtree, so the old ancestors lose it before the link changes and
    // the new ones gain it after.
    if (followed && parent_) parent_->count_followers(-followed);
    parent_ = new_parent;
    if (followed && parent_) parent_->count_followers(followed);
    (parent_ ? parent_->children_ : scene_->roots_).push_back(this);
    if (keep_world) {
        set_position(world_pos);
        set_rotation(world_rot);
        Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3::one();
        // A world scale of 6 under a parent scale of 2 gives a local 3. Under a parent scale of 0
        // no local value can restore it, so the 6 itself is stored.
        auto safe_div = [](float a, float b) { return b != 0 ? a / b : a; };
        set_local_scale({safe_div(world_scale.x, ps.x), safe_div(world_scale.y, ps.y), safe_div(world_scale.z, ps.z)});
    }
    // Needed without keep_world too: the local values stand, but the world placement may have
    // changed with the parent.
    touch();
    refresh_live();
}

void Object::set_as_first_sibling() {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // Rotating keeps the order of the others: moving C in A, B, C gives C, A, B.
    if (it != siblings.end()) std::rotate(siblings.begin(), it, it + 1);
}

Object* Object::find(std::string_view path_) const {
    const Object* cur = this;
    // Takes one path part per turn. An empty path gives this object, "../B" looks among the
    // siblings, and an unmatched name or ".." above a root gives null. Among children of the same
    // name the first wins.
    while (!path_.empty() && cur) {
        auto slash = path_.find('/');
        std::string_view part = path_.substr(0, slash);
        path_ = slash == std::string_view::npos ? std::string_view() : path_.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->parent_;
            continue;
        }
        const Object* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name == part) {
                next = c;
                break;
            }
        cur = next;
    }
    return const_cast<Object*>(cur);
}

std::string Object::path() const { return parent_ ? parent_->path() + "/" + name : name; }

// --- activation ------------------------------------------------------------

// Nothing comes alive in a scene that is being unloaded.
bool Object::parent_live() const { return parent_ ? parent_->live_ : scene_->started() && !scene_->tearing_down_; }

void Object::set_active(bool on) {
    if (active_self_ == on) return;
    // Under an inactive parent only this flag changes; live_ follows when the parent goes live.
    active_self_ = on;
    refresh_live();
}

void Object::refresh_live() {
    bool want = active_self_ && parent_live() && !destroy_pending_;
    if (want == live_) {
        // Children may still differ (a re-parented subtree).
        if (want)
            for (auto* c : std::vector<Object*>(children_)) c->refresh_live();
        return;
    }
    // Set before the recursion, because children read it through parent_live().
    live_ = want;
    if (!want) {
        // Children first, as their parent switches off around them.
        for (auto* c : std::vector<Object*>(children_)) c->refresh_live();
        // By index: a hook may add a component.
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->sync();
        for (std::size_t i = 0; i < components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(components_[i].get())) scene_->scheduler().stop(b, false);
        return;
    }
    // Activation: this object's components, then the children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (!live_) return;  // a hook switched us off again
        components_[i]->sync();
    }
    // live_ is tested again for each child, since a child's hook may switch this object off.
    for (auto* c : std::vector<Object*>(children_)) {
        if (!live_) return;
        c->refresh_live();
    }
}

void Object::destroy() { scene_->destroy(this); }

// --- transform -------------------------------------------------------------

void Object::set_local_position(Vec3 p) {
    local_position_ = p;
    touch();
}
void Object::set_local_rotation(Quat q) {
    local_rotation_ = q.normalized();
    touch();
}
void Object::set_local_scale(Vec3 s) {
    local_scale_ = s;
    touch();
}

Vec3 Object::parented_position() const { return parent_->transform_point(local_position_); }

Quat Object::parented_rotation() const { return (parent_->rotation() * local_rotation_).normalized(); }

Vec3 Object::lossy_scale() const {
    // Multiplied per axis without regard to rotation: (2, 1, 1) over (3, 1, 1) gives (6, 1, 1)
    // even when the child is turned.
    return parent_ ? tamburo::scale(parent_->lossy_scale(), local_scale_) : local_scale_;
}

void Object::set_parented_position(Vec3 p) { set_local_position(parent_->inverse_transform_point(p)); }

// Takes the parent's turn out first: under a parent turned 90 degrees about y, a world turn of 120
// about y is stored as 30.
void Object::set_rotation(Quat q) { set_local_rotation(parent_ ? parent_->rotation().inverse() * q : q); }

Vec3 Object::transform_point(Vec3 local) const {
    // Scales, then rotates, then moves: unrotated at (10, 0, 0) with scale 2, local (1, 0, 0)
    // becomes (12, 0, 0).
    Vec3 p = rotation() * tamburo::scale(lossy_scale(), local) + Vec3::zero();
    return position() + p;
}

Vec3 Object::inverse_transform_point(Vec3 world) const {
    Vec3 d = rotation().inverse() * (world - position());
    Vec3 s = lossy_scale();
    // An axis with zero scale maps every local value to one place, so 0 is returned for it.
    auto safe_div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safe_div(d.x, s.x), safe_div(d.y, s.y), safe_div(d.z, s.z)};
}

void Object::add_follower(PlacementFollower* f) {
    // A follower has a single link, so it can be in one object's list at a time.
    f->next_follower_ = followers_;
    followers_ = f;
    count_followers(1);
}

void Object::remove_follower(PlacementFollower* f) {
    for (PlacementFollower** at = &followers_; *at; at = &(*at)->next_follower_)
        if (*at == f) {
            *at = f->next_follower_;
            f->next_follower_ = nullptr;
            count_followers(-1);
            return;
        }
}

void Object::count_followers(int delta) {
    for (Object* o = this; o; o = o->parent_) o->followed_below_ += delta;
}

void Object::tell_followers() {
    int own = 0;
    // The next link is read after the call, so placement_changed() must leave this list alone.
    // With followed_below_ at 3 and own at 1, two followers sit further down.
    for (PlacementFollower* f = followers_; f; f = f->next_follower_, ++own) f->placement_changed();
    // Only the branches that hold followers.
    if (followed_below_ > own)
        for (Object* c : children_)
            if (c->followed_below_) c->tell_followers();
}

void Object::translate(Vec3 delta, bool self_space) {
    set_position(position() + (self_space ? rotation() * delta : delta));
}

void Object::rotate(Vec3 euler_degrees, bool world_space) {
    Quat r = Quat::euler(euler_degrees);
    // The right factor of a quaternion product acts first, so r on the left turns about world axes
    // and on the right about the object's own.
    set_rotation(world_space ? r * rotation() : rotation() * r);
}

// Both look_at overloads, inlined into each: with the world's up known here, the
// look rotation's test of up folds away.
inline void Object::turn_to(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    if (d.sqr_length() < 1e-12f) return;
    const Quat q = Quat::look_rotation(d, up);
    if (parent_) {
        set_rotation(q);
        return;
    }
    // A look rotation is a unit quaternion already: no second normalising.
    local_rotation_ = q;
    // The direct write bypasses set_local_rotation(), so the change has to be announced here.
    touch();
}

void Object::look_at(Vec3 target) { turn_to(target, Vec3::up()); }

void Object::look_at(Vec3 target, Vec3 up) { turn_to(target, up); }

// --- components ------------------------------------------------------------

Component* Object::add_component(const std::string& type) {
    auto c = ComponentRegistry::create(type);
    if (!c) {
        Log::error("unknown component type \"" + type + "\"");
        return nullptr;
    }
    return attach(std::move(c));
}

namespace {
// Listing a component's fields gives its handles their field names, which a
// MissingReference then reports; components made by code need it as much as
// those read from scene files.
class FieldNamer : public Reflector {
public:
    void visit(const char*, FieldRef) override {}
};
}  // namespace

Component* Object::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The component must not be null, and it gets its owner before reflect() and sync() run.
    raw->object_ = this;
    FieldNamer namer;
    raw->reflect(namer);
    components_.push_back(std::move(c));
    // On an object that is not live the sync waits for refresh_live().
    if (live_) raw->sync();
    return raw;
}

void Object::send_collision_enter(const Collision& c) {
    if (!live_) return;
    // By index, as a callback may add components; is_live() is asked just before each call, so a
    // behaviour switched off by an earlier one is skipped.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(components_[i].get()); b && b->is_live()) b->call_collision_enter(c);
}

void Object::send_trigger_enter(Collider& other) {
    if (!live_) return;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(components_[i].get()); b && b->is_live()) b->call_trigger_enter(other);
}

void Object::send_particle_collision(Object& other) {
    if (!live_) return;
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(components_[i].get()); b && b->is_live())
            b->call_particle_collision(other);
}

}  // namespace tamburo
