#pragma once
// Jasper of the story: gets up and talks after the first shot. A puppet: it registers itself and takes its animator and
// rigid body at scene start; the director, the spheres and the helicopter sequence turn it and set its parameters
// ("fall", "fall2", "talk2").
#include "engine/core/current.h"
#include "game/story/story_actor.h"

namespace tamburo {

class JasperActionStory : public StoryActor {
    TAMBURO_COMPONENT(JasperActionStory)
    TAMBURO_CURRENT(JasperActionStory)
public:
    Handle<Object> target1{"target1"};  // kept, not read
    bool boolTarget1 = false;           // cleared at scene start, not read

    void reflect(Reflector& r) override;

protected:
    void start() override;
};

}  // namespace tamburo
