#pragma once
// Class-wide `current` references: one static weak handle per behaviour class,
// set by the instance at scene start. Registered by class name so that input
// scripts and tools can reach "the GameControl" without knowing its type.
#include <map>
#include <string>

#include "engine/core/handle.h"

namespace tamburo {

class Component;

class CurrentRegistry {
public:
    static bool add(const std::string& type, HandleBase* handle);
    // The live instance a class's `current` designates, or nullptr.
    static Component* get(const std::string& type);
    // Empties every current handle (the engine does it between runs in tests).
    static void reset_all();
};

// Inside a behaviour class: declares `static Handle<Class> current` and registers it.
// Calling through it while it is empty reports the field as "Class.current".
#define TAMBURO_CURRENT(Class)                                                                        \
public:                                                                                               \
    static inline ::tamburo::Handle<Class> current{#Class ".current"};                                \
                                                                                                      \
private:                                                                                              \
    static inline const bool current_registered_ = ::tamburo::CurrentRegistry::add(#Class, &current); \
                                                                                                      \
public:

}  // namespace tamburo
