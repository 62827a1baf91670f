/*
 * Registers the actor and takes its components; MouseActionStory turns it after Walk1,
 * ChildMoveParent in the aftermath.
 */
#include "game/story/panda_action_story.h"

#include "engine/core/object.h"

namespace tamburo {

void PandaActionStory::start() {
    current = this;
    take_components();
    lookMouse = false;
}

void PandaActionStory::reflect(Reflector& r) {
    r.field("mouse", mouse);
    r.field("lookMouse", lookMouse);
}

}  // namespace tamburo
