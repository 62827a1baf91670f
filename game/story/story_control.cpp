/*
 * Starts the scene's sound by handing a clip to an audio source.
 */
#include "game/story/story_control.h"

#include "engine/core/log.h"

namespace tamburo {

void StoryControl::start() {
    Log::info("Start audio");
    ChangeBGM(helicopterClip, true);
}

void StoryControl::ChangeBGM(const std::shared_ptr<AudioClip>& clip, bool isLoop) {
    AudioSource* source = optional(helicopterSource, "the story plays without the helicopter sound");
    if (!source) return;
    // Clip and loop flag are set before play(), so playback begins with both in place.
    source->clip = clip;
    source->set_loop(isLoop);
    source->play();
}

void StoryControl::reflect(Reflector& r) {
    r.field("helicopterSource", helicopterSource);
    r.field("helicopterClip", helicopterClip);
}

}  // namespace tamburo
