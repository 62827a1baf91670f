/*
 * Drives the inherited Slide with the frame time, returning early at time scale 0 because Slide's
 * nudge is not scaled by time.
 */
#include "game/props/object_alive_cube_horizontal.h"

#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace tamburo {

void ObjectAliveCubeHorizontal::update() {
    const Time& time = scene().time();
    if (time.time_scale == 0) return;
    Slide(time.delta_time);
}

}  // namespace tamburo
