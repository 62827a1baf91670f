#pragma once
// A shot sphere. It whooshes when it is launched; on the road it bursts,
// sets off the impact of `ChildMoveParent` and is gone; on the helicopter
// "Heli_1" or on the water it is simply gone, and so it is once it has fallen
// below -100. Other contacts do not stop it.
#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/particles/particle_system.h"

namespace tamburo {

class ShootSphereExplosion : public Behaviour {
    TAMBURO_COMPONENT(ShootSphereExplosion)
public:
    Handle<ParticleSystem> FlameParticle{"FlameParticle"};      // the flight flame
    Handle<ParticleSystem> BigBoomParticle{"BigBoomParticle"};  // the blast
    Handle<ParticleSystem> FireParticle{"FireParticle"};        // the fire after the blast
    Handle<Object> moveParent{"moveParent"};                    // not used by the script
    Handle<AudioSource> wooshAudio{"wooshAudio"};               // the launch sound

    static constexpr float kLowest = -100;  // height below which a sphere is removed

    Sequence StopBoom();
    Sequence StopBoom1();
    // Destroyed, at the end of this frame.
    bool vanished() const { return gone; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    void on_collision_enter(const Collision& c) override;

private:
    void Vanish();
    bool isAttckBoom = false;
    bool gone = false;
};

}  // namespace tamburo
