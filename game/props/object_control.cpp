/*
 * Switches on the direct children after the base class has done its own enabling.
 */
#include "game/props/object_control.h"

#include <vector>

#include "engine/core/object.h"

namespace tamburo {

void ObjectControl::on_enable() {
    Behaviour::on_enable();
    // Walks a copy of the list, since waking a child may run code that changes the children.
    for (Object* child : std::vector<Object*>(object().children())) child->set_active(true);
}

}  // namespace tamburo
