#pragma once
// A small scripted mouse that walks to a point and is knocked away when it
// runs into a wall: it drifts towards a second point, rises and slides left
// (5 units a second each) while it spins, moves the `MoveParent9` object under
// its new parent 0.1 s after the knock, and is switched off 2 s after that.
// The walk (0.15) and the drift (0.02) are steps per frame.
#include "engine/core/behaviour.h"

namespace tamburo {

class MousePlayer9 : public Behaviour {
    TAMBURO_COMPONENT(MousePlayer9)
public:
    Handle<Object> TargetAction1{"TargetAction1"};  // walked to
    Handle<Object> TargetAction2{"TargetAction2"};  // drifted to after the knock

    static constexpr float kWalkStep = 0.15f;   // units per frame
    static constexpr float kDriftStep = 0.02f;  // units per frame
    static constexpr float kFlySpeed = 5;       // units per second, up and to the left
    static constexpr float kSpin = 10;          // degrees per frame about its own x axis

    // 0 walking, 1 knocked away, 2 finished.
    int phase() const { return target1; }
    Sequence MoveParent();
    Sequence StartTarget1();

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
    void on_collision_enter(const Collision& c) override;

private:
    int target1 = 0;
};

}  // namespace tamburo
