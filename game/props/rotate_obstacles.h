#pragma once
// A spinning obstacle: every frame it turns by 100 x (frame time + secondTime)
// degrees about its own y axis (its x axis with rotateBack). The secondTime
// term is a fixed angle per frame, so an obstacle with a nonzero secondTime
// keeps turning while the time scale is 0.
#include "engine/core/behaviour.h"

namespace tamburo {

class RotateObstacles : public Behaviour {
    TAMBURO_COMPONENT(RotateObstacles)
public:
    float secondTime = 0;     // extra term: 100 x secondTime degrees per frame
    bool rotateBack = false;  // turn about x instead of y

    void reflect(Reflector& r) override;

protected:
    void update() override;
};

}  // namespace tamburo
