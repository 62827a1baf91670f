#pragma once
// What every member of the story's cast takes from its own object at scene
// start: its animator and its rigid body. The script drives the cast from
// outside; a member without an animator is turned and moved all the same.
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/physics/physics.h"

namespace tamburo {

class StoryActor : public Behaviour {
public:
    Handle<Animator> animator{"animator"};
    Handle<Rigidbody> body{"rigidbody"};  // kept, not read

    // Sets an animator parameter; without an animator, one warning and nothing else.
    void set_bool(const char* parameter, bool on);
    // Turns to the world rotation (0, degrees, 0).
    void turn_to_heading(float degrees);
    // Turns about the vertical only so that it faces `point` (a walker does not tilt).
    void face(Vec3 point);

protected:
    void take_components();
};

}  // namespace tamburo
