#pragma once
// Collects burgers for the stage's score: a trigger volume that eats every
// object tagged "eat" that enters it, with a sound at the saved music volume.
#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"

namespace tamburo {

class PlayerControlStageCompleted : public Behaviour {
    TAMBURO_COMPONENT(PlayerControlStageCompleted)
public:
    Handle<AudioSource> eatSFX{"eatSFX"};  // the eating sound

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    void on_trigger_enter(Collider& other) override;

private:
    // The eating sound, or nullptr (reported once) when it is not set.
    AudioSource* Sound();
};

}  // namespace tamburo
