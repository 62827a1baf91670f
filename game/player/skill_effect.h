#pragma once
// Switches the emission of its object's particle system on and off, for scene
// bindings. Particles already out live on.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/particles/particle_system.h"

namespace tamburo {

class SkillEffect : public Behaviour {
    TAMBURO_COMPONENT(SkillEffect)
    TAMBURO_CURRENT(SkillEffect)  // declared for the scene; nothing sets it
public:
    Handle<ParticleSystem> AttackParticle{"AttackParticle"};  // its own object's, taken at scene start

    void PlayEffect();  // emission on
    void StopEffect();  // emission off

    void reflect(Reflector& r) override;

protected:
    void start() override;
};

}  // namespace tamburo
