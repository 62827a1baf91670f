/*
 * Maps class names to their static current handles, so that an instance can be reached by name;
 * the map holds plain pointers, so the handles must outlive its use.
 */
#include "engine/core/current.h"

#include "engine/core/assert.h"
#include "engine/core/component.h"

namespace tamburo {

namespace {
std::map<std::string, HandleBase*>& handles() {
    static std::map<std::string, HandleBase*> h;
    return h;
}
}  // namespace

bool CurrentRegistry::add(const std::string& type, HandleBase* handle) {
    const bool added = handles().emplace(type, handle).second;
    TAMBURO_ASSERT(added, "the current handle of \"" + type + "\" is registered twice");
    return added;
}

Component* CurrentRegistry::get(const std::string& type) {
    auto it = handles().find(type);
    if (it == handles().end()) return nullptr;
    // raw() gives nullptr once the target is gone, and the cast passes that on.
    return dynamic_cast<Component*>(it->second->raw());
}

void CurrentRegistry::reset_all() {
    for (auto& [name, h] : handles()) h->reset();
}

}  // namespace tamburo
