#pragma once
// The game's one seeded random generator: the same seed replays the same game.
#include <cstdint>
#include <random>

#include "engine/core/math.h"

namespace tamburo {

class Random {
public:
    explicit Random(std::uint32_t seed = 1) : engine_(seed) {}
    void seed(std::uint32_t s) { engine_.seed(s); }

    // Integer in [min, max); min when max <= min.
    int range(int min, int max);
    // Float in [min, max].
    float range(float min, float max);
    float value() { return range(0.0f, 1.0f); }
    // A point inside the unit sphere (uniform in volume).
    Vec3 inside_unit_sphere();

private:
    float canonical();  // in [0, 1)
    std::mt19937 engine_;
};

}  // namespace tamburo
