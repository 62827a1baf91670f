#pragma once
// A hidden life pickup. When the hero enters its trigger volume, its sparkles
// play and, in the stages with hidden lives, the pickup is recorded as taken
// for good (the key depends on the stage and, outside "Game_1", on the
// pickup's name). The life itself is granted by the hero's controller, which
// destroys the pickup half a second later.
#include "engine/core/behaviour.h"

namespace tamburo {

class ParticleSystem;

class MouseLifeControl : public Behaviour {
    TAMBURO_COMPONENT(MouseLifeControl)
public:
    // The first particle system among the pickup's children, taken at scene start and stopped.
    Handle<ParticleSystem> mouseParticle{"mouseParticle"};

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void on_trigger_enter(Collider& other) override;

private:
    // The key this pickup records in the active scene, or nullptr when it records nothing.
    const char* RecordedKey() const;
};

}  // namespace tamburo
