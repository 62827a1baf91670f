#pragma once
// A key-driven clip player for creature models with simple named clips. The
// up arrow walks forward and, held long enough, runs (the run-up counter grows
// by 1.5% a frame from 20 and runs above 250, after 170 frames) and coasts to
// a stop when let go; V, C, E, Q, W, A, Z, S, X and D play the action clips;
// the left and right arrows turn at 100 degrees a second. A held action key
// whose clip is missing blocks the rest of that frame's keys, turning included.
// Without a clip player only walking and turning work.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"

namespace tamburo {

class Move : public Behaviour {
    TAMBURO_COMPONENT(Move)
public:
    float AddRunSpeed = 1;   // run speed factor (20 units a second at 1)
    float AddWalkSpeed = 1;  // walk speed factor (5 units a second at 1)

    float run_up() const { return move; }
    bool coasting() const { return stop; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    float move = 20;          // run-up counter; grows while the forward key is held
    bool stop = false;        // coasting after a run
    float blend = 0;          // this frame's coasting step, units
    float delay = 0;          // coasting progress, 0 to 1
    bool hasAniComp = false;  // the object has a clip player

    bool CheckAniClip(const std::string& clipname) const;
    void Forward(Animation& clips, float dt);
    // False when a held key's clip is missing: the frame's other keys are skipped.
    bool ActionKeys(Animation& clips);
    void Turn(float dt);
};

}  // namespace tamburo
