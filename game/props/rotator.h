#pragma once
// A plain spinner: speed x frame time degrees a frame about its own up axis.
#include "engine/core/behaviour.h"

namespace tamburo {

class Rotator : public Behaviour {
    TAMBURO_COMPONENT(Rotator)
public:
    float speed = 0;  // degrees per second

    void reflect(Reflector& r) override { r.field("speed", speed); }

protected:
    void update() override;
};

}  // namespace tamburo
