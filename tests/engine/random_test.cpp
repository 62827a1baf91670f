// The game's random numbers: the same seed gives the same numbers whatever
// standard library the game is built with (the browser build uses another
// one than the desktop), and they are the numbers the desktop always had.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace tamburo {
namespace {

TEST(Random, PinnedNumbersOfSeedOne) {
    // Written down from the desktop build: any standard library must give these.
    Random r(1);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(r.range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{41, 99, 72, 93, 0, 12, 30, 99}));
    Random f(1);
    std::vector<float> floats;
    for (int i = 0; i < 4; ++i) floats.push_back(f.range(-2.0f, 3.0f));
    EXPECT_EQ(floats, (std::vector<float>{0.0851099491f, 2.98592424f, 1.60162258f, 2.66278648f}));
}

#ifdef __GLIBCXX__
// Against GCC's own distributions, over ranges small, odd, huge and negative.
TEST(Random, SameAsLibstdcxxDistributions) {
    struct IntCase {
        int min, max;
    };
    const IntCase int_cases[] = {
        {0, 2}, {0, 10}, {-5, 5}, {3, 4}, {0, 1000003}, {-7, 1 << 30}, {INT_MIN / 2, INT_MAX / 2}, {INT_MIN, INT_MAX}};
    for (std::uint32_t seed : {1u, 7u, 123456789u}) {
        for (const auto& c : int_cases) {
            Random ours(seed);
            std::mt19937 theirs(seed);
            std::uniform_int_distribution<int> d(c.min, c.max - 1);
            for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours.range(c.min, c.max), d(theirs)) << c.min << ".." << c.max;
        }
        struct FloatCase {
            float min, max;
        };
        const FloatCase float_cases[] = {{0, 1}, {-1, 1}, {2.5f, 7.25f}, {-1000, 0.001f}};
        for (const auto& c : float_cases) {
            Random ours(seed);
            std::mt19937 theirs(seed);
            std::uniform_real_distribution<float> d(c.min, c.max);
            for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours.range(c.min, c.max), d(theirs)) << c.min << ".." << c.max;
        }
        Random ours(seed);
        std::mt19937 theirs(seed);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        for (int i = 0; i < 500; ++i) {
            Vec3 expected;
            do {
                expected = Vec3{d(theirs), d(theirs), d(theirs)};
            } while (expected.sqr_length() > 1.0f);
            const Vec3 p = ours.inside_unit_sphere();
            ASSERT_EQ(p.x, expected.x);
            ASSERT_EQ(p.y, expected.y);
            ASSERT_EQ(p.z, expected.z);
        }
    }
}
#endif

TEST(Random, EmptyRangesGiveTheirStart) {
    Random r(3);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    EXPECT_EQ(r.range(1.5f, 1.5f), 1.5f);
    EXPECT_EQ(r.range(2.0f, -1.0f), 2.0f);
}

}  // namespace
}  // namespace tamburo
