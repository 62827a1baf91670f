#pragma once
// A member of the story's cast that only the director, the spheres and the
// helicopter sequence move: it takes its animator and rigid body at scene
// start and keeps a target it never reads. The frog and Jasper are such
// puppets; each is its own class only for its own `current` and its name in
// the scene.
#include "game/story/story_actor.h"

namespace tamburo {

class StoryPuppet : public StoryActor {
public:
    Handle<Object> target1{"target1"};  // kept, not read
    bool boolTarget1 = false;           // cleared at scene start, not read

    void reflect(Reflector& r) override {
        r.field("target1", target1);
        r.state("boolTarget1", boolTarget1);
    }

protected:
    void start() override {
        take_components();
        boolTarget1 = false;
    }
};

}  // namespace tamburo
