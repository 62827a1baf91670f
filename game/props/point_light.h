#pragma once
// Turns its object about its own vertical axis with the arrow keys: left
// +100, right -100 degrees a second.
#include "engine/core/behaviour.h"

namespace tamburo {

class PointLight : public Behaviour {
    TAMBURO_COMPONENT(PointLight)
protected:
    void update() override;
};

}  // namespace tamburo
