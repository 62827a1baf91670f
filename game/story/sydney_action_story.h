#pragma once
// Sydney, the rabbit of the story. A puppet: it registers itself and takes its animator and rigid
// body at scene start; the director, the spheres and the helicopter sequence
// turn it and set its parameters ("fall", "fall2").
#include "engine/core/current.h"
#include "engine/particles/particle_system.h"
#include "game/story/story_actor.h"

namespace tamburo {

class SydneyActionStory : public StoryActor {
    TAMBURO_COMPONENT(SydneyActionStory)
    TAMBURO_CURRENT(SydneyActionStory)
public:
    Handle<Object> target1{"target1"};                    // kept, not read
    Handle<Object> sphereTransform{"sphereTransform"};    // kept, not read
    bool boolTarget1 = false;                             // cleared at scene start, not read
    Handle<ParticleSystem> BoomParticle{"BoomParticle"};  // stopped at scene start

    void reflect(Reflector& r) override;

protected:
    void start() override;

private:
    bool boolCamera4 = false;
    bool shoot = false;
};

}  // namespace tamburo
