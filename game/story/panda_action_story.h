#pragma once
// The panda of the story: turns to the mouse when it arrives. A puppet: it registers itself and takes its animator and
// rigid body at scene start; the director, the spheres and the helicopter sequence turn it and set its parameters
// ("fall", "fall2").
#include "engine/core/current.h"
#include "game/story/story_actor.h"

namespace tamburo {

class PandaActionStory : public StoryActor {
    TAMBURO_COMPONENT(PandaActionStory)
    TAMBURO_CURRENT(PandaActionStory)
public:
    Handle<Object> mouse{"mouse"};  // kept, not read
    bool lookMouse = false;         // cleared at scene start, not read

    void reflect(Reflector& r) override;

protected:
    void start() override;
};

}  // namespace tamburo
