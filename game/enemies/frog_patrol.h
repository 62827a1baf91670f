#pragma once
// The patrol that the walking and the hopping frog share. The frog steps
// straight towards one patrol end, then the other, by at most `step` units a
// frame; the straight step stops exactly on an end, so a leg ends only when
// the frog's walking animation carries it strictly past the end's z. Then the
// frog turns to face the end it just passed, waits 6 s (still walking, so its
// animation goes on carrying it) and heads for the other end.
//
//   to front (towards target[0], lower z)  --z < target[0].z-->  pause, WalkBack
//   to back  (towards target[1], higher z) --z > target[1].z-->  pause, WalkFront
//
// A patrol needs both ends: with fewer than two, or an empty one, the frog
// stays where it is (logged once). While the time scale is 0 it stands still.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"

namespace tamburo {

class FrogPatrol : public Behaviour {
public:
    // Element 0: the patrol end at the lower z; element 1: the one at the higher z.
    std::vector<Handle<Object>> target;
    Handle<Animator> animator{"animator"};  // its own, taken at scene start: bool "walk"

    // The pauses: face the end just passed, wait 6 s, then walk towards the other end.
    Sequence WalkFront();
    Sequence WalkBack();

    static constexpr float kPause = 6.0f;

    // Read-outs for tests and tools.
    bool walking_front() const { return front; }
    bool walking_back() const { return back; }

protected:
    explicit FrogPatrol(float step) : step_(step) {}
    void reflect_patrol(Reflector& r);
    void start_patrol();
    // One frame of the patrol (the caller has checked the time scale).
    void patrol();
    void SetWalk(bool on);

    bool back = false;  // walking towards target[1]
    bool front = true;  // walking towards target[0]

private:
    // Both patrol ends, or false (logged once).
    bool Ends(Object*& low, Object*& high);
    // One step towards a patrol end; where the frog stands after it.
    Vec3 step_towards(const Object& end);
    float step_;
};

}  // namespace tamburo
