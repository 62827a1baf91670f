#pragma once
// Turns its object about its own axes while isRotating is set:
// rotateDirection x rotateSpeed degrees a second.
#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace tamburo {

class WheelController : public Behaviour {
    TAMBURO_COMPONENT(WheelController)
public:
    Vec3 rotateDirection;
    float rotateSpeed = 0;
    bool isRotating = false;

    void reflect(Reflector& r) override;

protected:
    void update() override;
};

}  // namespace tamburo
