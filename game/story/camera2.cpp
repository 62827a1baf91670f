/*
 * Flies by a fixed step per frame while boolTarget1 is set; a standstill of time or an empty
 * target leaves the flag alone, so the flight resumes later.
 */
#include "game/story/camera2.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "game/story/story_time.h"

namespace tamburo {

void Camera2::start() { boolTarget1 = false; }

void Camera2::update() {
    if (!boolTarget1 || time_stands_still(engine().time)) return;
    Object* to = optional(target1, "the camera stays where it is");
    if (!to) return;
    Object& self = object();
    self.set_position(move_towards(self.position(), to->position(), kStep));
    // An exact match is reached because move_towards does not overshoot.
    if (self.position() == to->position()) boolTarget1 = false;
}

void Camera2::reflect(Reflector& r) {
    r.field("target1", target1);
    r.field("boolTarget1", boolTarget1);
}

}  // namespace tamburo
