#pragma once
// The opening shot: 3 s after the scene starts the camera flies straight to
// its target point, `floatTarget1` units a frame (not scaled by the frame
// time); on arrival it faces the mouse, and 3 s later the mouse walks to its
// first way point. Reaching the point again later starts no second walk.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class Camera1 : public Behaviour {
    TAMBURO_COMPONENT(Camera1)
    TAMBURO_CURRENT(Camera1)
public:
    Handle<Object> target1{"target1"};  // the point flown to; the flight waits while it is inactive
    Handle<Object> mouse{"mouse"};      // faced after the arrival
    float floatTarget1 = 0;             // units per frame

    static constexpr float kStartDelay = 3;  // seconds before the flight
    static constexpr float kWalkDelay = 3;   // seconds from the arrival to the mouse's first walk
    static constexpr float kWalkSpeed = 0.2f;

    Sequence PlayCamera();
    Sequence WaitAction();

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    bool boolTarget1 = false;
    bool startCamera = false;
};

}  // namespace tamburo
