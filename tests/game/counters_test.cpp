// Lives and burgers of a stage are held at the ends of int's range, as the
// bank of burgers is: a saved count at the top plus a life, or a call from a
// script with the largest argument, never wraps round to the other end.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "game/flow/game_control.h"
#include "game/names.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

namespace key = tamburo::names::key;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

class CountersTest : public GameTest {};

TEST_F(CountersTest, LivesAndBurgersHoldAtTheEndsOfTheRange) {
    struct Case {
        const char* name;
        int saved_life;
        std::function<void(GameControl&)> act;
        int life, score;
    } cases[] = {
        {"the hidden life on top of the most lives", kMax, [](GameControl& c) { c.AddLife(1); }, kMax, 0},
        {"AddLife with the largest argument", 5, [](GameControl& c) { c.AddLife(kMax); }, kMax, 0},
        {"AddScore past the top", 3,
         [](GameControl& c) {
             c.AddScore(kMax);
             c.AddScore(1);
         },
         3, kMax},
        {"AddScore past the bottom", 3,
         [](GameControl& c) {
             c.AddScore(kMin);
             c.AddScore(-1);
         },
         3, kMin},
        {"MinLife with the smallest argument", 3, [](GameControl& c) { c.MinLife(kMin); }, kMax, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().set_int(key::life, c.saved_life);
        Stage& s = build_stage("Game_1");
        frames(1);
        ASSERT_EQ(s.control->life, c.saved_life);
        c.act(*s.control);
        EXPECT_EQ(s.control->life, c.life);
        EXPECT_EQ(s.control->score, c.score);
        EXPECT_EQ(store().get_int(key::life), c.life) << "the stored count holds too";
    }
}

}  // namespace
}  // namespace tamburo::test
