#pragma once
// The falling sphere. On the road it bursts into flame; tagged
// "BoomParticle1", it also knocks the animals down ("fall") and for 3 s
// throws the mouse and the animals: each frame each is drawn 0.5 units
// towards its damage point, lifted 0.5 units and spun 2°, so it comes to hover
// straight above that point. 3 s after the contact the shooting starts and the
// mouse walks backwards to way point 2 at 0.02 units a frame under its own
// camera. Every new road contact repeats all of it.
#include "engine/core/behaviour.h"
#include "engine/particles/particle_system.h"

namespace tamburo {

class SphereParticle : public Behaviour {
    TAMBURO_COMPONENT(SphereParticle)
public:
    Handle<ParticleSystem> FlameParticle{"FlameParticle"};      // the trail, stopped at the blast
    Handle<ParticleSystem> BigBoomParticle{"BigBoomParticle"};  // the blast
    Handle<ParticleSystem> FireParticle{"FireParticle"};        // the fire after the blast
    Handle<Object> positionDamagePanda1{"positionDamagePanda1"};
    Handle<Object> positionDamageFrog1{"positionDamageFrog1"};
    Handle<Object> positionDamageMouse1{"positionDamageMouse1"};
    Handle<Object> positionDamageJasper1{"positionDamageJasper1"};
    Handle<Object> positionDamageRabbit1{"positionDamageRabbit1"};  // Sydney's

    static constexpr float kThrowStep = 0.5f;  // units per frame, towards the point and up
    static constexpr float kThrowSpin = 2;     // degrees per frame about the own x axis
    static constexpr float kBackwardsSpeed = 0.02f;
    static constexpr float kFirstTargetTime = 10;  // seconds of aiming at the first target

    Sequence StopBoom();
    Sequence StopBoom1();
    Sequence FirstBoom();
    bool throwing() const { return isAttckBoom; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    void on_collision_enter(const Collision& c) override;

private:
    bool isAttckBoom = false;
};

}  // namespace tamburo
