#include "engine/core/random.h"

namespace tamburo {

int Random::range(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(engine_);
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    // uniform_real_distribution is half-open; the closed end does not matter for play.
    std::uniform_real_distribution<float> d(min, max);
    return d(engine_);
}

Vec3 Random::inside_unit_sphere() {
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (;;) {
        Vec3 p{d(engine_), d(engine_), d(engine_)};
        if (p.sqr_length() <= 1.0f) return p;
    }
}

}  // namespace tamburo
