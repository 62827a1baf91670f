#pragma once
// The helicopter's rotor: turns about its own vertical axis, `speed` degrees
// a second of scaled time.
#include "engine/core/behaviour.h"

namespace tamburo {

class HelicopterRotate : public Behaviour {
    TAMBURO_COMPONENT(HelicopterRotate)
public:
    float speed = 0;  // degrees per second

    void reflect(Reflector& r) override;

protected:
    void update() override;
};

}  // namespace tamburo
