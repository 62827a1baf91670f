#pragma once
// What a shot sphere's impact on the road sets off: the boom sound, this
// object moved under `childMoveParent`, and 2 s later its blast effect stopped
// and hidden. The first impact of a showing also plays the aftermath: Jasper
// gets up and talks, the cage shows, the mouse stops (camera6); 3 s later the
// other animals turn and lie down (camera7); 3 s later the helicopter takes
// off (cameraHelicopter2).
#include "engine/audio/audio.h"
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/particles/particle_system.h"

namespace tamburo {

class ChildMoveParent : public Behaviour {
    TAMBURO_COMPONENT(ChildMoveParent)
    TAMBURO_CURRENT(ChildMoveParent)
public:
    Handle<ParticleSystem> FlameParticle{"FlameParticle"};  // not used by the script
    Handle<ParticleSystem> BigBoomParticle{"BigBoomParticle"};
    Handle<ParticleSystem> FireParticle{"FireParticle"};  // not used by the script
    Handle<AudioSource> boomAudio{"boomAudio"};
    Handle<Object> childMoveParent{"childMoveParent"};

    static constexpr float kAftermathDelay = 2;  // seconds from the impact
    static constexpr float kShotDelay = 3;       // seconds between the later shots

    // A shot sphere struck the road.
    void MoveParent();
    Sequence StopBoom();
    Sequence PlayCamera7();
    Sequence PlayCameraHeli2();

    // True until the first impact of this showing has played the aftermath.
    static bool aftermath_pending() { return validate; }

    void reflect(Reflector& r) override;

protected:
    void start() override;

private:
    // Class-wide, as the script has it; set again whenever the story scene
    // starts, so that a second showing in one run plays the whole story.
    static inline bool validate = true;
};

}  // namespace tamburo
