/*
 * Drives the inherited Slide with the fixed physics step as its time.
 */
#include "game/props/object_alive_cube.h"

#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace tamburo {

void ObjectAliveCube::fixed_update() { Slide(scene().time().fixed_delta_time); }

}  // namespace tamburo
