#pragma once
// Keeps a fixed place ahead of its target: every frame it stands at
// (0, 3.7, target z + 7), on the x = 0 line. It stands still while the time
// scale is 0.
#include "engine/core/behaviour.h"

namespace tamburo {

class TargetFollowGameObj : public Behaviour {
    TAMBURO_COMPONENT(TargetFollowGameObj)
public:
    Handle<Object> target{"target"};  // what it keeps ahead of

    void reflect(Reflector& r) override { r.field("target", target); }

protected:
    void update() override;
};

}  // namespace tamburo
