#pragma once
// An orbit camera for looking at a model with the mouse: it follows the
// model, orbits it while the left button is held (700 degrees per unit of
// mouse movement a second), slides while the right button is held, zooms
// with the scroll wheel (not scaled by time) and returns to where it started,
// facing the model, when Space goes down.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace tamburo {

class RotateCamFrog : public Behaviour {
    TAMBURO_COMPONENT(RotateCamFrog)
public:
    Handle<Object> targetObj{"targetObj"};  // the model looked at

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    Vec3 targetPos;         // the model's position in the last frame
    float rX = 0, rY = 0;   // not used
    float moveSpeed = 700;  // orbit speed factor
    Vec3 defaultPosition;   // the camera's position at scene start

    void RotateAround(Vec3 point, Vec3 axis, float degrees);
};

}  // namespace tamburo
