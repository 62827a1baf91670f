// The whole game from a fresh install, through the real tamburo program:
// content/scripts/playthrough.txt (written by scripts/make_playthrough.py from
// the stages' own scripts) skips the story, starts a game on the main menu and
// wins every stage in order through the loading screen, pressing Next on each
// stage-complete panel. A stage whose scene is not in the game yet ends the
// run on the main menu the loading screen falls back to.
#include "support/playthrough.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;

// The stages in the order a new game meets them, and the key each one's Next
// unlocks (the last one's Next shows the end message instead).
struct Stage {
    const char* scene;
    const char* unlocks;
};
constexpr Stage kStages[] = {
    {"Game_1", "Stage2"}, {"LearnSkill", "Stage2"}, {"Game_2", "Stage3"}, {"Game_3", "Stage4"}, {"Game_4", "Stage5"},
    {"Game_5", "Stage6"}, {"Game_6", "Stage7"},     {"Game_7", "Stage8"}, {"Game_8", "Stage9"}, {"Game_9", nullptr},
};

bool in_game(const std::string& scene) {
    return fs::exists(fs::path(TAMBURO_CONTENT_DIR) / "scenes" / (scene + ".json"));
}

TEST(Playthrough, AFreshInstallWinsEveryStageInOrderWithoutLosingALife) {
    // No --scene: a fresh install opens the story.
    const Playthrough run = play_headless({"--script", content_script("playthrough.txt")});
    ASSERT_EQ(run.exit_code, 0) << "every stage's expectations hold inside the whole run (after a change to a stage, "
                                   "its script or the stage list, run scripts/make_playthrough.py again)\n"
                                << run.describe();
    EXPECT_GT(run.of("expect").size(), std::size(kStages) * 3) << "each stage brings its own expectations";

    // The story, the menu, then each stage after the loading screen, up to the
    // first stage that is not in the game yet (the loading screen then falls
    // back to the menu); the last stage's Menu button leads to the menu too.
    std::vector<std::string> expected = {"TamburoStory", "MainMenu"};
    std::vector<Stage> played;
    std::string missing;
    for (const Stage& stage : kStages) {
        expected.push_back("LoadScenes");
        if (!in_game(stage.scene)) {
            missing = stage.scene;
            break;
        }
        expected.push_back(stage.scene);
        played.push_back(stage);
    }
    expected.push_back("MainMenu");
    ASSERT_EQ(run.scenes(), expected) << "a stage new to the game needs scripts/make_playthrough.py run again\n"
                                      << run.describe();

    // Each stage's Next writes its unlock once, while that stage is on, and
    // nothing else writes the unlocks.
    const auto scene_events = run.of("scene");
    auto frame_of_scene = [&](std::size_t index) { return scene_events[index]["frame"].get<long>(); };
    std::map<std::string, int> unlocks_meant;
    for (std::size_t i = 0; i < played.size(); ++i) {
        if (!played[i].unlocks) continue;
        SCOPED_TRACE(played[i].scene);
        ++unlocks_meant[played[i].unlocks];
        // The stage is scene event 3 + 2i; the loading screen after it is the next event.
        const long from = frame_of_scene(3 + 2 * i), to = frame_of_scene(4 + 2 * i);
        int written = 0;
        for (const auto& w : run.writes(played[i].unlocks))
            if (w["frame"].get<long>() >= from && w["frame"].get<long>() <= to) {
                ++written;
                EXPECT_EQ(w["value"], 1);
            }
        EXPECT_EQ(written, 1) << run.describe();
    }
    for (const auto& [key, count] : unlocks_meant)
        EXPECT_EQ(run.writes(key).size(), static_cast<std::size_t>(count)) << key;
    for (const auto& [key, count] : unlocks_meant) EXPECT_EQ(run.store()[key], 1) << key;

    // From the three lives of the menu's first start, the count never goes
    // down (a barrel's loot may add one).
    const long first_start = run.first_frame("store", "key", "PlayGame");
    ASSERT_GE(first_start, 0);
    int lives = 3;
    for (const auto& w : run.writes("life")) {
        if (w["frame"].get<long>() <= first_start) continue;
        EXPECT_GE(w["value"].get<int>(), lives) << "a life lost at frame " << w["frame"] << "\n" << run.describe();
        lives = w["value"].get<int>();
    }
    EXPECT_EQ(run.store()["life"], lives);

    // A clean run; only a stage that is not in the game yet costs a log line.
    std::vector<std::string> problems = run.problems();
    if (!missing.empty()) {
        ASSERT_EQ(problems.size(), 1u) << run.describe();
        EXPECT_NE(problems[0].find("could not open \"" + missing + "\""), std::string::npos) << problems[0];
    } else {
        EXPECT_TRUE(problems.empty()) << run.describe();
    }
}

}  // namespace
}  // namespace tamburo::test
