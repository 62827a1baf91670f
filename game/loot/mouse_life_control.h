#pragma once
// A hidden life pickup. When the hero enters its trigger volume, its sparkles
// play. Half a second later the hero's controller takes the life (TakeLife):
// the pickup goes, the life is given and, in the stages with hidden lives,
// the pickup is recorded as taken for good (the key depends on the stage and,
// outside "Game_1", on the pickup's name) in the same save as the life.
#include "engine/core/behaviour.h"

namespace tamburo {

class Object;
class ParticleSystem;

class MouseLifeControl : public Behaviour {
    TAMBURO_COMPONENT(MouseLifeControl)
public:
    // The first particle system among the pickup's children, taken at scene start and stopped.
    Handle<ParticleSystem> mouseParticle{"mouseParticle"};

    void reflect(Reflector& r) override;

    // The hero takes a life pickup (any object tagged "life"): it is destroyed,
    // the stage controller gives one life and, if it is a hidden life, its key
    // is set to 1, in one save. So a life is never recorded as taken without
    // being given: leaving the stage, dying or the game being killed before
    // this leaves the pickup there for the next visit.
    static void TakeLife(Object& pickup);

protected:
    void start() override;
    void on_trigger_enter(Collider& other) override;

private:
    // The key this pickup records in the active scene, or nullptr when it records nothing.
    const char* RecordedKey() const;
};

}  // namespace tamburo
