#pragma once
// A block that slides to and fro along z between its two waypoints on the
// physics step, tilted -15 degrees about x on the way out and +15 on the way
// back (see SlidingBlock). On the physics step, so it stands still while the
// time scale is 0.
#include "game/props/sliding_block.h"

namespace tamburo {

class ObjectAliveCube : public SlidingBlock {
    TAMBURO_COMPONENT(ObjectAliveCube)
public:
    ObjectAliveCube() : SlidingBlock(Axis::z, {-15, 0, 0}, {15, 0, 0}) {}

protected:
    void fixed_update() override;
};

}  // namespace tamburo
