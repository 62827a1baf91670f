#pragma once
// A scene: the objects of one loaded scene file, their behaviours, timed
// sequences and per-scene systems (physics, particles...). Changes to the
// object tree that would disturb a walk (destruction) are deferred to flush().
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace tamburo {

class Services;
class GameServices;
struct Time;

// A per-scene engine service that takes part in the frame (physics, particles, animation...).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Lower runs first within each frame step.
    virtual int order() const { return 0; }
    // Frame step 1, after the behaviours' fixed-step code.
    virtual void fixed_step(float /*dt*/) {}
    // Frame step 5: animation and particles advance.
    virtual void frame_step(float /*dt*/) {}
    // Frame step 6, after late code.
    virtual void late_step() {}
    // An object is about to be freed.
    virtual void object_destroyed(Object&) {}
};

class Scene {
public:
    Scene(Services& services, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // The engine that runs the scene, as the game sees it; the engine's own
    // modules use services(). Held from the start: behaviours ask for it every frame.
    GameServices& engine() const {
        TAMBURO_ASSERT(game_, "a scene of the game runs on an engine that offers the game's services");
        return *game_;
    }
    Services& services() const { return *services_; }
    const Time& time() const;
    Scheduler& scheduler() { return scheduler_; }

    // --- objects -----------------------------------------------------------
    // A new empty object (live at once when the scene has started and the parent is live).
    Object* create(std::string name, Object* parent = nullptr);
    // Copies original's tree with its components; references inside the tree point to the copy.
    Object* instantiate(const Object& original, Object* parent = nullptr);
    Object* instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent = nullptr);
    // Deferred to the end of the frame (or after `delay` scaled seconds).
    void destroy(Object* object, float delay = 0);
    const std::vector<Object*>& roots() const { return roots_; }
    std::size_t object_count() const { return objects_.size(); }

    // Searches see active objects only.
    // By name, or by path when the text holds '/' ("Canvas/Panel").
    Object* find(std::string_view name_or_path) const;
    Object* find_with_tag(std::string_view tag) const;
    std::vector<Object*> find_all_with_tag(std::string_view tag) const;
    std::vector<Object*> find_all_named(std::string_view name) const;
    // Any object, active or not, by absolute path.
    Object* find_path(std::string_view path) const;
    template <class T>
    T* find_component() const {
        for (auto* o : walk_live())
            if (auto* t = o->get_component<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_components() const {
        std::vector<T*> out;
        for (auto* o : walk_live())
            for (auto* t : o->get_components<T>()) out.push_back(t);
        return out;
    }
    // Every object in tree order (parents before children), active or not.
    std::vector<Object*> walk_all() const;
    std::vector<Object*> walk_live() const;

    // --- systems -----------------------------------------------------------
    template <class S>
    S& system() {
        auto it = systems_.find(std::type_index(typeid(S)));
        if (it != systems_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        add_system(std::type_index(typeid(S)), std::move(s));
        return ref;
    }
    template <class S>
    S* find_system() const {
        auto it = systems_.find(std::type_index(typeid(S)));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // --- frame ---------------------------------------------------------------
    // Runs creation and activation hooks of everything built so far.
    void start();
    bool started() const { return started_; }
    // Scene-start code of everything that became live since it last ran. The
    // frame runs it first, so that input never reaches a behaviour that has
    // not started, even when a stopped clock skips the fixed steps.
    void run_pending_starts();
    void fixed_step(float dt);  // frame step 1
    void update();              // frame step 3
    void resume_sequences();    // frame step 4
    void frame_step(float dt);  // frame step 5
    void late_update();         // frame step 6 (late code and late systems)
    void flush();               // deferred destruction
    // Tells every live behaviour that the application was paused or resumed.
    void application_pause(bool paused);

    // Used by Component when liveness changes.
    void behaviour_live(Behaviour& b, bool live);

private:
    // True the first time `key` is reported in this scene: errors that repeat
    // every frame are logged once per scene load (Component::warn_once, error_once).
    bool first_report(const std::string& key) { return reported_.insert(key).second; }
    friend class Component;
    friend class Behaviour;

    // Runs Hook on every started behaviour of its list, in enable order, behind
    // the callback boundary; to the end of the list as it grows when `newcomers`
    // (behaviours woken by the walk take part), else to its length at the start.
    template <void (Behaviour::*Hook)()>
    void run_hook(Behaviour::Hook which, const char* callback, bool newcomers);
    void add_system(std::type_index type, std::unique_ptr<SceneSystem> s);
    void free_object(Object* o);
    friend class Object;

    Services* services_;
    GameServices* game_;  // services_ as the game sees them; null for services that run no game
    std::string name_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    std::vector<Behaviour*> behaviours_;  // live ones, in enable order; nulls compacted later
    // For each every-frame hook, the live behaviours not known to lack it, in
    // enable order (nulls compacted later): a walk passes by nothing it has no call for.
    std::vector<Behaviour*> hook_lists_[Behaviour::kHookCount];
    std::vector<Behaviour*> pending_start_;
    std::vector<std::pair<Handle<Object>, double>> delayed_destroy_;
    std::vector<Handle<Object>> destroy_queue_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> ordered_systems_;
    std::set<std::string> reported_;
    bool started_ = false;
    bool tearing_down_ = false;
};

}  // namespace tamburo
