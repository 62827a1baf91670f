/*
 * Registers the actor as `current` and takes its components, so that ChildMoveParent can turn it
 * later.
 */
#include "game/story/frog_action_story.h"

#include "engine/core/object.h"

namespace tamburo {

void FrogActionStory::start() {
    current = this;
    take_components();
    boolTarget1 = false;
}

void FrogActionStory::reflect(Reflector& r) {
    r.field("target1", target1);
    r.field("boolTarget1", boolTarget1);
}

}  // namespace tamburo
