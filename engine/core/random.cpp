#include "engine/core/random.h"

#include <cmath>

namespace tamburo {

// The numbers are made here rather than by <random>'s distributions, whose
// algorithms differ between standard libraries: the same seed gives the same
// game with every one of them (the browser build's libc++ included). These
// are the algorithms of GCC's libstdc++, which the desktop build always used.

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Lemire's multiply-and-reject reduction of a 32-bit draw to [0, range).
    const std::uint32_t range = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
    std::uint64_t product = static_cast<std::uint64_t>(engine_()) * range;
    std::uint32_t low = static_cast<std::uint32_t>(product);
    if (low < range) {
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(engine_()) * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::uint32_t>(min) + static_cast<std::uint32_t>(product >> 32));
}

float Random::canonical() {
    // One 32-bit draw scaled into [0, 1).
    const float u = static_cast<float>(engine_()) / 4294967296.0f;
    return u >= 1.0f ? std::nextafter(1.0f, 0.0f) : u;
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    // Half-open in principle; the closed end does not matter for play.
    return canonical() * (max - min) + min;
}

Vec3 Random::inside_unit_sphere() {
    for (;;) {
        Vec3 p;
        p.x = canonical() * 2.0f - 1.0f;
        p.y = canonical() * 2.0f - 1.0f;
        p.z = canonical() * 2.0f - 1.0f;
        if (p.sqr_length() <= 1.0f) return p;
    }
}

}  // namespace tamburo
