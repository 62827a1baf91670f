/*
 * Builds, copies, searches and destroys a tree of objects, and runs their behaviours and systems
 * step by step. objects_ owns the memory, while roots_ and the child lists hold plain pointers
 * that give the tree its shape. A behaviour going live enters the hook lists and, until it has
 * started, pending_start_, which is worked off before the fixed and the per-frame hooks. Going
 * dead only blanks its slots, and destroy() only queues, so a walk in progress keeps its
 * positions. flush() then runs the destruction hooks, frees the objects and closes the gaps.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <map>

#include "engine/core/assert.h"
#include "engine/core/binding.h"
#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/services.h"

namespace tamburo {

// The services are kept by pointer, so they must outlive the scene.
Scene::Scene(Services& services, std::string name)
    : services_(&services), game_(services.game()), name_(std::move(name)), scheduler_(services.time) {}

Scene::~Scene() {
    tearing_down_ = true;
    // Switch everything off first (disable hooks, sequences end), then run the
    // destruction hooks of what ever woke up, then free.
    for (auto* r : std::vector<Object*>(roots_)) {
        r->destroy_pending_ = true;
        r->refresh_live();
    }
    scheduler_.clear();
    for (auto* o : walk_all())
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->awoken_) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c))
                b->guarded("on_destroy", [c] { c->on_destroy(); });
            else
                c->on_destroy();
        }
    // Sequences or delayed calls made by the destruction hooks go too.
    scheduler_.clear();
    // Walked afresh, because the destruction hooks may have created or moved objects since the
    // last walk.
    for (auto* o : walk_all()) {
        for (auto& c : o->components_) c->kill_token();
        for (auto* s : ordered_systems_) s->object_destroyed(*o);
    }
    // Objects go before systems, so component destructors still run while the systems exist.
    objects_.clear();
    systems_.clear();
}

const Time& Scene::time() const { return services_->time; }

Object* Scene::create(std::string name, Object* parent) {
    auto obj = std::make_unique<Object>(*this, std::move(name));
    Object* raw = obj.get();
    objects_.push_back(std::move(obj));
    // Linked into the tree before refresh_live(), since whether the object is live depends on its
    // parent. Without a parent it becomes a root.
    raw->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(raw);
    raw->refresh_live();
    return raw;
}

namespace {

// Copies reflected fields from one component to another of the same type,
// remapping references that point inside the copied tree.
class FieldList : public Reflector {
public:
    // In the order reflect() visits them; copying pairs two lists by position.
    std::vector<FieldRef> refs;
    void visit(const char*, FieldRef ref) override { refs.push_back(ref); }
};

// A pointer that is not in the map, null included, comes back unchanged, so references to things
// outside the copied tree still point to the same target.
Trackable* remap(Trackable* t, const std::map<Trackable*, Trackable*>& map) {
    auto it = map.find(t);
    return it == map.end() ? t : it->second;
}

void copy_field_list(const FieldList& a, const FieldList& b, const std::map<Trackable*, Trackable*>& map);

// Both components are of one type and so list their fields in the same order, which lets the two
// lists be matched by index.
void copy_fields(Component& from, Component& to, const std::map<Trackable*, Trackable*>& map) {
    FieldList a, b;
    from.reflect(a);
    to.reflect(b);
    copy_field_list(a, b, map);
}

void copy_field_list(const FieldList& a, const FieldList& b, const std::map<Trackable*, Trackable*>& map) {
    // Stops at the shorter list, so a surplus field on either side is left alone.
    for (std::size_t i = 0; i < a.refs.size() && i < b.refs.size(); ++i) {
        std::visit(
            [&](auto& src) {
                using T = std::decay_t<decltype(src)>;
                // A pair whose field types differ is skipped rather than converted.
                auto* dst = std::get_if<T>(&b.refs[i]);
                if (!dst) return;
                if constexpr (std::is_same_v<T, std::vector<Binding>*>) {
                    **dst = *src;
                    // The whole list was copied above, so its targets and object arguments still
                    // point into the original tree until they are remapped here.
                    for (auto& b : **dst) {
                        b.target.set_raw(remap(b.target.raw(), map));
                        // The cast back holds because the map pairs objects with objects and
                        // components with components.
                        if (auto* o = std::get_if<Object*>(&b.arg)) b.arg = static_cast<Object*>(remap(*o, map));
                    }
                } else if constexpr (std::is_pointer_v<T>) {
                    **dst = *src;
                } else if constexpr (std::is_same_v<T, RefSlot>) {
                    dst->handle->set_raw(remap(src.handle->raw(), map));
                } else if constexpr (std::is_same_v<T, RefListSlot>) {
                    std::size_t n = src.size();
                    dst->resize(n);
                    for (std::size_t k = 0; k < n; ++k) dst->at(k).set_raw(remap(src.at(k).raw(), map));
                } else if constexpr (std::is_same_v<T, AssetSlot>) {
                    // The asset itself is shared between original and copy, not duplicated.
                    dst->set(src.get());
                } else if constexpr (std::is_same_v<T, RecordListSlot>) {
                    // Records are copied field by field, so their references are remapped too.
                    std::size_t n = src.size();
                    // Resized before any record is reflected: the field lists hold addresses of
                    // the records' members, which a later resize could move.
                    dst->resize(n);
                    for (std::size_t k = 0; k < n; ++k) {
                        FieldList ra, rb;
                        src.reflect_at(k, ra);
                        dst->reflect_at(k, rb);
                        copy_field_list(ra, rb, map);
                    }
                }
            },
            a.refs[i]);
    }
}

}  // namespace

// Works in two passes: first the whole tree is built and every original mapped to its copy, then
// the fields are filled. A child may refer to a sibling that comes after it, which has no copy yet
// during the first pass.
Object* Scene::instantiate(const Object& original, Object* parent) {
    // Build the copy dormant (inactive root), fill its fields, then switch it on.
    std::map<Trackable*, Trackable*> map;
    // Each copied component with its original (a component that cannot be
    // copied has no pair, so the lists of the two objects may differ).
    std::vector<std::pair<Component*, Component*>> pairs;
    std::function<Object*(const Object&, Object*)> copy_tree = [&](const Object& src, Object* dst_parent) {
        auto obj = std::make_unique<Object>(*this, src.name);
        Object* dst = obj.get();
        objects_.push_back(std::move(obj));
        dst->tag = src.tag;
        dst->active_self_ = src.active_self_;
        dst->local_position_ = src.local_position_;
        dst->local_rotation_ = src.local_rotation_;
        dst->local_scale_ = src.local_scale_;
        dst->parent_ = dst_parent;
        if (dst_parent) dst_parent->children_.push_back(dst);
        map[const_cast<Object*>(&src)] = dst;
        for (auto& c : src.components_) {
            auto copy = ComponentRegistry::create(c->type_name());
            // An unknown type costs the copy that one component; the rest of the tree is still
            // copied.
            if (!copy) {
                Log::error(std::string("cannot copy component \"") + c->type_name() + "\" of \"" + src.path() + "\"");
                continue;
            }
            copy->object_ = dst;
            copy->enabled_ = c->enabled_;
            map[c.get()] = copy.get();
            pairs.emplace_back(c.get(), copy.get());
            dst->components_.push_back(std::move(copy));
        }
        for (auto* child : src.children_) copy_tree(*child, dst);
        return dst;
    };
    // The root stays unlinked while copying, so a copy placed under the original or one of its
    // descendants does not turn up in the child lists being walked.
    Object* root = copy_tree(original, nullptr);
    for (auto& [src, dst] : pairs) copy_fields(*src, *dst, map);
    // The copy of a placed child keeps its world placement under its new parent.
    Vec3 pos = original.position();
    Quat rot = original.rotation();
    root->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(root);
    // Set after linking, so the local placement is worked out against the new parent: a world x of
    // 5 under an unrotated, unscaled parent at x 2 becomes a local x of 3.
    root->set_position(pos);
    root->set_rotation(rot);
    // Last, so that creation hooks find fields, references and placement complete.
    root->refresh_live();
    return root;
}

Object* Scene::instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent) {
    // Place before activation so creation hooks see the final placement.
    bool was_active = original.active_self();
    // Copied along as false, this keeps the new root dormant through the inner call. The flag is
    // written directly, without refresh_live(), so the original is not switched off and none of
    // its hooks run.
    const_cast<Object&>(original).active_self_ = false;
    Object* copy = instantiate(original, parent);
    const_cast<Object&>(original).active_self_ = was_active;
    copy->set_position(position);
    copy->set_rotation(rotation);
    // The copy takes the original's real flag only now that it is placed; refresh_live() then
    // wakes it if that flag and its parent allow.
    copy->active_self_ = was_active;
    copy->refresh_live();
    return copy;
}

// Null is ignored. A delay of 2 called at time 10 is noted as due at 12 and picked up by the first
// flush() from then on; without a delay the object goes at the next flush().
void Scene::destroy(Object* object, float delay) {
    if (!object) return;
    if (delay > 0) {
        // Held by handle, as the object may be freed by other means before its time comes.
        delayed_destroy_.emplace_back(Handle<Object>(object), time().time + delay);
        return;
    }
    if (object->destroy_pending_ || !object->alive()) return;
    // Two calls before a flush() queue the object twice; flush() takes the first entry and skips
    // the second.
    destroy_queue_.emplace_back(object);
}

// A path is resolved among all objects first, and its result is then dropped if inactive. A plain
// name gives the first live match in tree order.
Object* Scene::find(std::string_view name_or_path) const {
    if (name_or_path.find('/') != std::string_view::npos) {
        Object* o = find_path(name_or_path);
        return o && o->active_in_hierarchy() ? o : nullptr;
    }
    for (auto* o : walk_live())
        if (o->name == name_or_path) return o;
    return nullptr;
}

// For "/Canvas/Panel" the leading slash goes, "Canvas" is matched against the roots and "Panel" is
// looked up below. When a root of that name lacks the rest, the next root of the same name is
// tried.
Object* Scene::find_path(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto* r : roots_) {
        if (r->name != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Object* o = r->find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

Object* Scene::find_with_tag(std::string_view tag) const {
    for (auto* o : walk_live())
        if (o->tag == tag) return o;
    return nullptr;
}

std::vector<Object*> Scene::find_all_with_tag(std::string_view tag) const {
    std::vector<Object*> out;
    for (auto* o : walk_live())
        if (o->tag == tag) out.push_back(o);
    return out;
}

std::vector<Object*> Scene::find_all_named(std::string_view name) const {
    std::vector<Object*> out;
    for (auto* o : walk_live())
        if (o->name == name) out.push_back(o);
    return out;
}

// Returns a snapshot, so callers may run hooks that change the tree while they go through it.
std::vector<Object*> Scene::walk_all() const {
    std::vector<Object*> out;
    out.reserve(objects_.size());
    std::function<void(Object*)> rec = [&](Object* o) {
        out.push_back(o);
        for (auto* c : o->children_) rec(c);
    };
    for (auto* r : roots_) rec(r);
    return out;
}

std::vector<Object*> Scene::walk_live() const {
    std::vector<Object*> out;
    std::function<void(Object*)> rec = [&](Object* o) {
        // Cuts off the whole branch: nothing below an object that is not live is looked at.
        if (!o->live_) return;
        out.push_back(o);
        for (auto* c : o->children_) rec(c);
    };
    for (auto* r : roots_) rec(r);
    return out;
}

void Scene::add_system(std::type_index type, std::unique_ptr<SceneSystem> s) {
    SceneSystem* raw = s.get();
    systems_[type] = std::move(s);
    ordered_systems_.push_back(raw);
    // Stable, so systems with equal order() keep the order in which they were added.
    std::stable_sort(ordered_systems_.begin(), ordered_systems_.end(),
                     [](SceneSystem* a, SceneSystem* b) { return a->order() < b->order(); });
}

void Scene::start() {
    if (started_) return;
    // Set before the hooks run, so objects they create can go live at once. The roots are copied
    // below because such objects may lengthen roots_.
    started_ = true;
    for (auto* r : std::vector<Object*>(roots_)) r->refresh_live();
}

void Scene::behaviour_live(Behaviour& b, bool live) {
    if (live) {
        behaviours_.push_back(&b);
        // A set bit h in lacks_ means the behaviour is known to have no hook h, so it stays out of
        // that list.
        for (int h = 0; h < Behaviour::kHookCount; ++h)
            if (!(b.lacks_ & (1 << h))) hook_lists_[h].push_back(&b);
        if (!b.started_) pending_start_.push_back(&b);
    } else {
        // Blanks the slot instead of erasing it: run_hook() walks by index, and an erase would
        // shift the next behaviour into a place already passed. flush() removes the nulls from the
        // lists that last.
        auto drop = [&b](std::vector<Behaviour*>& list) {
            std::replace(list.begin(), list.end(), &b, static_cast<Behaviour*>(nullptr));
        };
        drop(behaviours_);
        for (auto& list : hook_lists_) drop(list);
        drop(pending_start_);
    }
}

// With three behaviours listed and the second waking a fourth, a walk with newcomers goes on to
// index 3, while one without stops there because `end` was taken beforehand.
template <void (Behaviour::*Hook)()>
void Scene::run_hook(Behaviour::Hook which, const char* callback, bool newcomers) {
    // Every frame for every behaviour, so lean: one try around the whole walk
    // (entered again after a fault, at the next behaviour) rather than one a
    // behaviour. By index: a hook may wake behaviours, which moves the list.
    std::vector<Behaviour*>& list = hook_lists_[which];
    const unsigned char lacks = 1 << which;
    const std::size_t end = list.size();
    std::size_t i = 0;
    while (i < (newcomers ? list.size() : end)) {
        Behaviour* b = nullptr;
        try {
            for (; i < (newcomers ? list.size() : end); ++i) {
                b = list[i];
                // Passes over blanked slots and behaviours whose start has not run yet, even when
                // newcomers take part.
                if (!b || !b->started_) continue;
                (b->*Hook)();
                // Behaviour's own empty hook ran: nothing to call here again.
                if (b->lacks_ & lacks) list[i] = nullptr;
            }
        } catch (...) {
            // b is still the behaviour that threw. Stepping past it lets the others run; without
            // that the outer loop would call the same hook again.
            b->report_current_fault(callback);
            ++i;
        }
    }
}

void Scene::fixed_step(float dt) {
    // Scene-start code runs before a behaviour's first fixed step too.
    run_pending_starts();
    run_hook<&Behaviour::fixed_update>(Behaviour::kFixedUpdate, "fixed_update", true);
    // Systems follow the hooks, so they work with what the behaviours set in this same step.
    for (auto* s : ordered_systems_) s->fixed_step(dt);
}

void Scene::run_pending_starts() {
    // A start may wake more behaviours: they start in the same round.
    while (!pending_start_.empty()) {
        // Taken out of the member first, so that behaviours woken by a start collect in a fresh
        // list, which the outer loop handles next.
        auto starts = std::move(pending_start_);
        pending_start_.clear();
        for (auto* b : starts)
            if (b && b->is_live()) b->call_start();
    }
}

void Scene::update() {
    // Scene-start code of everything that became live since the last frame.
    run_pending_starts();
    run_hook<&Behaviour::update>(Behaviour::kUpdate, "update", false);
}

void Scene::application_pause(bool paused) {
    // Fixed beforehand, so behaviours woken by these callbacks are not told.
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (auto* b = behaviours_[i]) b->call_application_pause(paused);
}

void Scene::resume_sequences() { scheduler_.resume_due(); }

void Scene::frame_step(float dt) {
    for (auto* s : ordered_systems_) s->frame_step(dt);
}

void Scene::late_update() {
    run_hook<&Behaviour::late_update>(Behaviour::kLateUpdate, "late_update", false);
    for (auto* s : ordered_systems_) s->late_step();
}

// Children go before their parent. This runs hooks and invalidates handles only; the memory is
// released by flush() when it erases dead objects from objects_.
void Scene::free_object(Object* o) {
    for (auto* c : std::vector<Object*>(o->children_)) free_object(c);
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (auto* b = dynamic_cast<Behaviour*>(c)) {
            if (c->awoken_) b->guarded("on_destroy", [c] { c->on_destroy(); });
            // After the hook, so that sequences it started end too.
            scheduler_.stop(b, true);
        } else if (c->awoken_) {
            c->on_destroy();
        }
        c->kill_token();
    }
    for (auto* s : ordered_systems_) s->object_destroyed(*o);
    o->kill_token();
}

// Turns delayed destructions that are due into queued ones, then works in rounds until hooks queue
// nothing more.
void Scene::flush() {
    double now = time().time;
    // The small tolerance absorbs rounding: an object due at 12 goes when the clock reads
    // 11.999995.
    for (auto& [h, at] : delayed_destroy_)
        if (h && now + 1e-5 >= at) destroy(h.get());
    // Drops the entries just queued, and those whose object has died in the meantime.
    std::erase_if(delayed_destroy_, [&](auto& e) { return !e.first || now + 1e-5 >= e.second; });

    while (!destroy_queue_.empty()) {
        auto queue = std::move(destroy_queue_);
        destroy_queue_.clear();
        // Handles, not pointers: a destruction hook may queue an object that an
        // earlier entry of this round frees with its parent.
        std::vector<Handle<Object>> doomed;
        // The whole round is switched off before its first destruction hook runs.
        for (auto& h : queue) {
            Object* o = h.get();
            if (!o || o->destroy_pending_) continue;
            o->destroy_pending_ = true;
            o->refresh_live();  // disable hooks, sequences end
            doomed.push_back(h);
        }
        for (auto& h : doomed) {
            // Gone already when an ancestor was in the same round.
            Object* o = h.get();
            if (!o) continue;
            auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
            // Unlinked from its parent or the roots before it is freed, so no list is left with a
            // pointer to it.
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
            o->parent_ = nullptr;
            free_object(o);
        }
        // Frees descendants as well, since free_object() ended the token of each.
        std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->alive(); });
    }
    std::erase(behaviours_, nullptr);
    for (auto& list : hook_lists_) std::erase(list, nullptr);
}

}  // namespace tamburo
