/*
 * Looks up a binding's target, component and operation by name on each call and runs the
 * operation, reporting success as a bool.
 */
#include "engine/core/binding.h"

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace tamburo {

bool call_binding(const Binding& b, const OpArg& event_value) {
    Object* target = b.target.get();
    if (!target) {
        Log::error("binding " + b.component + "." + b.operation + ": its target object is gone");
        return false;
    }
    for (auto& c : target->components()) {
        if (!c->answers_to(b.component)) continue;
        auto ops = operations_of(*c);
        const Operation* op = find_operation(ops, b.operation);
        // The first component that answers decides; if it lacks the operation, later ones are not
        // tried.
        if (!op) break;
        const OpArg& arg = std::holds_alternative<std::monostate>(b.arg) ? event_value : b.arg;
        auto run = [&] { op->call(*c, arg); };
        // An error in a behaviour's operation ends at guarded, so the binding still returns true.
        if (auto* beh = dynamic_cast<Behaviour*>(c.get()))
            beh->guarded(op->name, run);
        else
            run();
        return true;
    }
    Log::error("binding: \"" + target->path() + "\" has no " + b.component + "." + b.operation);
    return false;
}

}  // namespace tamburo
