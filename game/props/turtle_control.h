#pragma once
// A turtle that swims straight to a point at 0.11 units a frame and starts
// again from one of two start points in turn: first the point it started
// beside (its own x and y, the z of defaultPosition), then that point moved
// back by (x, 0.2, z). It swims only while the global time scale is exactly 1.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"

namespace tamburo {

class TurtleControl : public Behaviour {
    TAMBURO_COMPONENT(TurtleControl)
public:
    Handle<Object> targetFocus{"targetFocus"};          // the point it swims to
    Handle<Object> defaultPosition{"defaultPosition"};  // gives the z of the first start point
    float x = 0, y = 0, z = 0;                          // offset of the second start point (y is not used)
    float JumpForce = 20;                               // upward speed of a jump of StartJump

    // Which start point comes next: 1 the first, otherwise the second.
    int next_start() const { return i; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    Vec3 originalPos;                          // the first start point, set at scene start
    Handle<Rigidbody> rigidbody{"rigidbody"};  // its own, used only by StartJump
    int i = 1;

    // Jumps every 2 s; nothing starts it.
    Sequence StartJump();
};

}  // namespace tamburo
