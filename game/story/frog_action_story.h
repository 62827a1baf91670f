#pragma once
// The frog of the story, a puppet: the director, the spheres and the
// helicopter sequence turn it and set its parameters ("fall", "fall2").
#include "engine/core/current.h"
#include "game/story/story_puppet.h"

namespace tamburo {

class FrogActionStory : public StoryPuppet {
    TAMBURO_COMPONENT(FrogActionStory)
    TAMBURO_CURRENT(FrogActionStory)
protected:
    void start() override {
        current = this;
        StoryPuppet::start();
    }
};

}  // namespace tamburo
