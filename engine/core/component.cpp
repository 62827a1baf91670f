#include "engine/core/component.h"

#include <map>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace tamburo {

Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    apply_live(on && object_ && object_->active_in_hierarchy());
}

void Component::apply_live(bool live) {
    if (live == live_) return;
    auto* behaviour = dynamic_cast<Behaviour*>(this);
    live_ = live;
    if (live) {
        if (!awoken_) {
            awoken_ = true;
            if (behaviour) behaviour->guarded("awake", [this] { awake(); });
            else awake();
            // awake may deactivate the object again
            if (!live_) return;
        }
        if (behaviour) {
            scene().behaviour_live(*behaviour, true);
            behaviour->guarded("on_enable", [this] { on_enable(); });
        } else {
            on_enable();
        }
    } else {
        if (behaviour) {
            scene().behaviour_live(*behaviour, false);
            behaviour->guarded("on_disable", [this] { on_disable(); });
        } else {
            on_disable();
        }
    }
}

namespace {
std::map<std::string, ComponentRegistry::Factory>& factories() {
    static std::map<std::string, ComponentRegistry::Factory> f;
    return f;
}
}  // namespace

bool ComponentRegistry::add(const std::string& type, Factory factory) {
    factories()[type] = std::move(factory);
    return true;
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& type) {
    auto it = factories().find(type);
    if (it == factories().end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::has(const std::string& type) { return factories().count(type) != 0; }

std::vector<std::string> ComponentRegistry::types() {
    std::vector<std::string> out;
    for (auto& [name, f] : factories()) out.push_back(name);
    return out;
}

}  // namespace tamburo
