/*
 * Decides when a component gets awake, on_enable and on_disable, and keeps the table of factories
 * that creates components by type name. sync compares what the object's state and enabled_ call
 * for with awoken_ and live_, and runs only the hooks that are due; set_enabled goes through it.
 * The warning and error helpers rely on the scene's record of lines already reported.
 */
#include "engine/core/component.h"

#include <map>

#include "engine/core/assert.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace tamburo {

Scene& Component::scene() const { return object_->scene(); }
GameServices& Component::engine() const { return object_->scene().engine(); }
Services& Component::services() const { return object_->scene().services(); }

void Component::warn_once(const std::string& text) const {
    const std::string line = std::string(type_name()) + " on \"" + object_->path() + "\": " + text;
    if (object_->scene().first_report(line)) Log::warning(line);
}

// Shares the scene's record with warn_once, keyed by the whole line: a text already logged as a
// warning is not logged again as an error.
void Component::error_once(const std::string& text) const {
    const std::string line = std::string(type_name()) + " on \"" + object_->path() + "\": " + text;
    if (object_->scene().first_report(line)) Log::error(line);
}

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    sync();
}

void Component::sync() {
    auto* behaviour = dynamic_cast<Behaviour*>(this);
    // A behaviour's exception is caught and logged; any other component's passes to the caller of
    // sync.
    auto hook = [&](const char* name, void (Component::*fn)()) {
        if (behaviour)
            behaviour->guarded(name, [this, fn] { (this->*fn)(); });
        else
            (this->*fn)();
    };
    bool object_live = object_ && object_->active_in_hierarchy();
    if (object_live && !awoken_) {
        // Creation comes with the object, enabled or not.
        awoken_ = true;
        hook("awake", &Component::awake);
        // awake may have switched the object or this component off (and on
        // again): whatever it did, a nested sync has already answered it.
        object_live = object_->active_in_hierarchy();
    }
    // If awake called set_enabled(false), the nested sync found live_ still false and returned;
    // enabled_ is read afresh here, so this one returns too, without on_enable.
    bool live = object_live && enabled_;
    if (live == live_) return;
    // Stored before the hooks, so that an on_enable which disables its own component gets
    // on_disable from the nested sync.
    live_ = live;
    if (behaviour) scene().behaviour_live(*behaviour, live);
    if (live)
        hook("on_enable", &Component::on_enable);
    else
        hook("on_disable", &Component::on_disable);
}

namespace {
std::map<std::string, ComponentRegistry::Factory>& factories() {
    // Built on first use, because components register during static initialisation, whose order
    // across source files is not fixed.
    static std::map<std::string, ComponentRegistry::Factory> f;
    return f;
}
}  // namespace

bool ComponentRegistry::add(const std::string& type, Factory factory) {
    const bool added = factories().emplace(type, std::move(factory)).second;
    // Two classes of one name: scene files could not say which one they mean.
    TAMBURO_ASSERT(added, "the component type \"" + type + "\" is registered twice");
    return added;
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& type) {
    auto it = factories().find(type);
    if (it == factories().end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::has(const std::string& type) { return factories().count(type) != 0; }

std::vector<std::string> ComponentRegistry::types() {
    std::vector<std::string> out;
    // The map is ordered by key, so the names come out sorted.
    for (auto& [name, f] : factories()) out.push_back(name);
    return out;
}

}  // namespace tamburo
