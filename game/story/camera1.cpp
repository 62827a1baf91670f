/*
 * Runs the opening in stages linked by two flags. PlayCamera sets startCamera after its delay,
 * which lets update() fly; the first arrival sets boolTarget1 and runs WaitAction, which hands
 * over to the current MouseActionStory. A standstill of time or an inactive target pauses the
 * flight.
 */
#include "game/story/camera1.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "game/story/mouse_action_story.h"
#include "game/story/story_time.h"

namespace tamburo {

void Camera1::start() {
    current = this;
    boolTarget1 = false;
    startCamera = false;
    run(PlayCamera());
}

Sequence Camera1::PlayCamera() {
    co_await wait(kStartDelay);
    object().set_active(true);
    startCamera = true;
}

void Camera1::update() {
    if (!startCamera || time_stands_still(engine().time)) return;
    Object* to = optional(target1, "the opening camera stays where it is");
    if (!to || !to->active_in_hierarchy()) return;
    Object& self = object();
    self.set_position(move_towards(self.position(), to->position(), floatTarget1));
    if (self.position() != to->position()) return;
    // Runs again each frame the camera stands at the target, so it keeps facing a moving mouse.
    if (Object* look = optional(mouse, "the opening camera keeps its heading")) self.look_at(look->position());
    if (!boolTarget1) {
        boolTarget1 = true;
        run(WaitAction());
    }
}

Sequence Camera1::WaitAction() {
    co_await wait(kWalkDelay);
    // Read after the wait, so the walker need not exist when the camera arrives, but must by now.
    MouseActionStory& walker = *MouseActionStory::current;
    walker.mouseSpeed = kWalkSpeed;
    walker.targetAction1Bool = true;
}

void Camera1::reflect(Reflector& r) {
    r.field("target1", target1);
    r.field("mouse", mouse);
    r.field("floatTarget1", floatTarget1);
}

}  // namespace tamburo
