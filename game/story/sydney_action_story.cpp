/*
 * Readies a cast member at scene start; other scripts then reach it through current.
 */
#include "game/story/sydney_action_story.h"

#include "engine/core/object.h"

namespace tamburo {

void SydneyActionStory::start() {
    current = this;
    take_components();
    boolTarget1 = false;
    boolCamera4 = false;
    shoot = false;
    // Uses get() rather than optional(), so an unset particle system is passed over without a
    // warning.
    if (ParticleSystem* boom = BoomParticle.get()) boom->stop();
}

void SydneyActionStory::reflect(Reflector& r) {
    r.field("target1", target1);
    r.field("sphereTransform", sphereTransform);
    r.field("boolTarget1", boolTarget1);
    r.field("BoomParticle", BoomParticle);
}

}  // namespace tamburo
