#pragma once
// Jasper of the story, a puppet that gets up and talks after the first shot:
// the director, the spheres and the helicopter sequence turn it and set its
// parameters ("fall", "fall2", "talk2").
#include "engine/core/current.h"
#include "game/story/story_puppet.h"

namespace tamburo {

class JasperActionStory : public StoryPuppet {
    TAMBURO_COMPONENT(JasperActionStory)
    TAMBURO_CURRENT(JasperActionStory)
protected:
    void start() override {
        current = this;
        StoryPuppet::start();
    }
};

}  // namespace tamburo
