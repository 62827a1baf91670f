/*
 * Registers itself as `current`, through which MousePlayer9 finds the object to reparent.
 */
#include "game/story/move_parent9.h"

#include "engine/core/object.h"

namespace tamburo {

void MoveParent9::start() { current = this; }

void MoveParent9::reflect(Reflector& r) { r.field("targetParent", targetParent); }

}  // namespace tamburo
