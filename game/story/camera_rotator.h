#pragma once
// The orbit shot and the turn of `camera3`. Started by the mouse's arrival at
// its first way point: 5 s later the rotator turns about its own vertical axis
// (`speed` degrees a second), 7.5 s after that the orbit stops, the orbit
// camera goes off and `camera3` eases round towards the helicopter; 7 s later
// the falling sphere is switched on, and 2 s later `camera5` replaces `camera3`.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class CameraRotator : public Behaviour {
    TAMBURO_COMPONENT(CameraRotator)
    TAMBURO_CURRENT(CameraRotator)
public:
    float speed = 0;                                    // degrees per second of scaled time
    bool validateRotate = false;                        // orbit running
    Handle<Object> camera{"camera"};                    // the orbit camera
    Handle<Object> heliTransform{"heliTransform"};      // what camera3 turns towards
    Handle<Object> pandaTransform{"pandaTransform"};    // not used by the script
    Handle<Object> jasperTransform{"jasperTransform"};  // not used by the script
    Handle<Object> sphereTransform{"sphereTransform"};  // the falling sphere, switched on by StartBoom

    static constexpr float kTurnRate = 0.2f;  // share of the remaining turn per second

    Sequence ValidateCamera();    // 5 s, then the orbit
    Sequence StartCamera();       // 7.5 s, then camera3's turn
    Sequence StartBoom();         // 7 s, then the falling sphere
    Sequence StartCamera5();      // 2 s, then camera5
    Sequence StopLookUpCamera();  // 4.5 s and nothing else; nothing starts it

    // Starts ValidateCamera on this rotator.
    void StartOrbit() { run(ValidateCamera()); }
    bool looking_at_helicopter() const { return lookPanda; }

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    bool stopLookUp = false;
    bool lookPanda = false;
};

}  // namespace tamburo
