#pragma once
// A binding from a widget event to a named operation of a component
// ("click calls GameControl.RetryGame on the stage controller").
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tamburo {

class Object;

struct Binding {
    Handle<Object> target{"target"};
    std::string component;  // type name on the target object
    std::string operation;  // operation name
    OpArg arg;              // fixed argument; monostate = use the event's value (a slider's, a toggle's)
};

// Calls the binding; logs and returns false when the target, component or
// operation is missing. event_value is passed when the binding has no fixed argument.
bool call_binding(const Binding& b, const OpArg& event_value = {});

}  // namespace tamburo
