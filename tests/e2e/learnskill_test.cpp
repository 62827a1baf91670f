// The training stage played through the real tamburo program, headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/store.h"
#include "support/playthrough.h"

namespace tamburo::test {
namespace {

TEST(LearnSkill, TheLessonFromAFreshStartEndsWithTheHerosBrokenBarrelAndTheFinish) {
    Playthrough run = play_headless({"--scene", "LearnSkill", "--script", content_script("learnskill_finish.txt")},
                                    [](ProgressStore& store) { store.set_int("life", 3); });
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << run.describe();

    // Two dialogs: dialog 2 opens on the trainer and alternates five lines, dialog 3
    // goes on from the hero's camera for three; after each, the main camera.
    std::vector<std::string> views;
    for (const auto& e : run.of("camera")) views.push_back(e.value("path", ""));
    const std::string C = "DialogCameras/CameraNpc", H = "DialogCameras/CameraPlayer", M = "Main Camera";
    EXPECT_EQ(views, (std::vector<std::string>{M, C, H, C, H, C, M, H, C, H, M})) << run.describe();

    ASSERT_EQ(run.writes("getBurger").size(), 1u) << "the stage is finished once\n" << run.describe();
    EXPECT_GE(*run.last_int("getBurger"), 3) << run.describe();
    for (const auto& w : run.writes("life"))
        EXPECT_GE(w["value"].get<int>(), 3) << "no life lost on the way\n" << run.describe();
    // Next unlocks stage 2 and heads for it.
    auto unlocked = run.writes("Stage2");
    ASSERT_EQ(unlocked.size(), 1u) << run.describe();
    EXPECT_EQ(unlocked[0]["value"], 1);
    auto next = run.writes("NameScene");
    ASSERT_EQ(next.size(), 1u) << run.describe();
    EXPECT_EQ(next[0]["value"], "Game_2");
}

}  // namespace
}  // namespace tamburo::test
