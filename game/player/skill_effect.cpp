#include "game/player/skill_effect.h"

#include "engine/core/object.h"

namespace tamburo {

void SkillEffect::reflect(Reflector& r) {
    r.state("AttackParticle", AttackParticle);
    r.op("PlayEffect", &SkillEffect::PlayEffect);
    r.op("StopEffect", &SkillEffect::StopEffect);
}

void SkillEffect::start() {
    AttackParticle = object().get_component<ParticleSystem>();
    if (AttackParticle.empty()) warn_once("its object has no particle system; the effect stays unseen");
}

// Emission only: the system keeps playing, so the particles out live on either way.
void SkillEffect::PlayEffect() {
    if (ParticleSystem* p = AttackParticle.get()) p->set_emission_enabled(true);
}

void SkillEffect::StopEffect() {
    if (ParticleSystem* p = AttackParticle.get()) p->set_emission_enabled(false);
}

}  // namespace tamburo
