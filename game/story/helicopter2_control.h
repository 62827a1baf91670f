#pragma once
// The helicopter's flight: once started it faces its landing point and flies
// straight to it, 0.7 units a frame (not scaled by the frame time), without
// gravity. On arrival it gets a rigid body with frozen rotation, so it drops
// onto whatever is below without tumbling, and hands the script back to the
// mouse: walk 2 at 0.15 units a frame, camera8 facing it.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class Helicopter2Control : public Behaviour {
    TAMBURO_COMPONENT(Helicopter2Control)
    TAMBURO_CURRENT(Helicopter2Control)
public:
    Handle<Object> target1{"target1"};        // the landing point
    Handle<Object> moveParent{"moveParent"};  // its parent from the take-off on

    static constexpr float kStep = 0.7f;         // units per frame
    static constexpr float kMouseSpeed = 0.15f;  // the mouse's walk after the landing

    void StartHelicopter() { startToTarget = true; }
    void StopCameraHeli1();
    bool flying() const { return startToTarget; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    bool startToTarget = false;
};

}  // namespace tamburo
