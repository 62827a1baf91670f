#pragma once
// A block that slides to and fro along x between its two waypoints every
// frame, keeping its own y and z, tilted +15 degrees about z on the way out
// and -15 on the way back (see SlidingBlock). It stands still while the time
// scale is 0 (the 0.1 nudge included).
#include "game/props/sliding_block.h"

namespace tamburo {

class ObjectAliveCubeHorizontal : public SlidingBlock {
    TAMBURO_COMPONENT(ObjectAliveCubeHorizontal)
public:
    ObjectAliveCubeHorizontal() : SlidingBlock(Axis::x, {0, 0, 15}, {0, 0, -15}) {}

protected:
    void update() override;
};

}  // namespace tamburo
