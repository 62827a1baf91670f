#pragma once
// Components live on objects. Built-in engine components (rigid bodies,
// colliders, animators, widgets...) and the game's behaviours both derive
// from Component; behaviours add the per-frame and contact hooks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tamburo {

class Object;
class Scene;
class GameServices;
class Services;

class Component : public Trackable {
public:
    ~Component() override = default;

    virtual const char* type_name() const = 0;
    // Whether a binding or lookup naming `type` means this component: its own
    // type name, and, where a class says so, the name of a base class whose
    // bindings its subclasses take over.
    virtual bool answers_to(const std::string& type) const { return type == type_name(); }
    virtual void reflect(Reflector&) {}
    // Asked by the scene loader once every field is set (the prefab's values and
    // the instance's overrides): false when the values of several fields do not
    // fit together, which no range of one field can state. `field` names the
    // field to blame, `why` says what is wrong; the loader then refuses the file.
    virtual bool fields_fit(std::string& /*field*/, std::string& /*why*/) const { return true; }

    Object& object() const { return *object_; }
    Scene& scene() const;
    // The engine as the game's behaviours see it (engine/core/game_services.h);
    // the engine's own modules use services().
    GameServices& engine() const;
    Services& services() const;

    // A problem with this component's data or its scene, logged once per scene
    // load as "<Type> on "<path>": <text>"; the same line again is not logged again,
    // a different one is. The one way for engine and game code to report a problem
    // that would otherwise repeat every frame.
    void warn_once(const std::string& text) const;
    void error_once(const std::string& text) const;

    // Disabled components keep their state and get no hooks but awake and on_destroy.
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool is_live() const { return live_; }

protected:
    // Once, the first time its object is active in the hierarchy (enabled or
    // not), before any start of that frame. Fields from the scene file are set.
    virtual void awake() {}
    // Every time it becomes live / stops being live.
    virtual void on_enable() {}
    virtual void on_disable() {}
    // When its object is destroyed or its scene unloaded (after on_disable);
    // only for components that had their awake.
    virtual void on_destroy() {}

private:
    friend class Object;
    friend class Scene;
    // Brings awake and live_ up to date with the object's state and enabled_,
    // running awake, on_enable and on_disable as due.
    void sync();

    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
};

// Creates components by type name, for scene files and cloning.
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static bool add(const std::string& type, Factory factory);
    static std::unique_ptr<Component> create(const std::string& type);
    static bool has(const std::string& type);
    static std::vector<std::string> types();
};

// Put at the top of a component class: gives it its type name and registers it.
#define TAMBURO_COMPONENT(Class)                                                                      \
public:                                                                                               \
    static constexpr const char* kTypeName = #Class;                                                  \
    const char* type_name() const override { return kTypeName; }                                      \
                                                                                                      \
private:                                                                                              \
    static inline const bool registered_ = ::tamburo::ComponentRegistry::add(                         \
        #Class, []() -> std::unique_ptr<::tamburo::Component> { return std::make_unique<Class>(); }); \
                                                                                                      \
public:

}  // namespace tamburo
