#include "engine/physics/trigger_events.h"

#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace tamburo {

void TriggerEvents::reflect(Reflector& r) {
    r.field("tag", tag);
    r.field("once", once);
    r.field("onTriggerEnter", onTriggerEnter);
}

void TriggerEvents::on_trigger_enter(Collider& other) {
    Object& entering = other.object();
    if (!tag.empty() && entering.tag != tag) return;
    if (once && fired_) return;
    fired_ = true;
    // A copy: a binding may change this component's list. Bindings take their fixed argument, if any.
    const std::vector<Binding> bindings = onTriggerEnter;
    for (const Binding& b : bindings) call_binding(b);
}

}  // namespace tamburo
