#pragma once
// The story scene's sound: the helicopter loop that plays from the first frame.
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"

namespace tamburo {

class StoryControl : public Behaviour {
    TAMBURO_COMPONENT(StoryControl)
public:
    Handle<AudioSource> helicopterSource{"helicopterSource"};
    std::shared_ptr<AudioClip> helicopterClip;

    void reflect(Reflector& r) override;

protected:
    void start() override;

private:
    void ChangeBGM(const std::shared_ptr<AudioClip>& clip, bool isLoop);
};

}  // namespace tamburo
