// The training stage played through the real tamburo program, headless.
#include <gtest/gtest.h>

#include "engine/store/store.h"
#include "support/playthrough.h"

namespace tamburo::test {
namespace {

TEST(LearnSkill, TheYardIsCrossedFromTheBarrelOverTheDitchToTheFinish) {
    Playthrough run = play_headless({"--scene", "LearnSkill", "--script", content_script("learnskill_finish.txt")},
                                    [](ProgressStore& store) { store.set_int("life", 3); });
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << run.describe();
    ASSERT_EQ(run.writes("getBurger").size(), 1u) << "the stage is finished once\n" << run.describe();
    // Three burgers on the lane, and the practice barrel's loot on top when it drops burgers.
    EXPECT_GE(*run.last_int("getBurger"), 3) << run.describe();
    for (const auto& w : run.writes("life"))
        EXPECT_GE(w["value"].get<int>(), 3) << "no life lost on the way\n" << run.describe();
}

}  // namespace
}  // namespace tamburo::test
