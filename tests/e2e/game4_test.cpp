// The first boss stage, "Game_4", played through the real tamburo program,
// headless: won from a fresh store by the bundled script, retried after five
// counted hits, and opened from the level select.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

using json = nlohmann::json;

std::vector<float> health_writes(const Playthrough& run) {
    std::vector<float> out;
    for (auto& w : run.writes("healthBoss")) out.push_back(w["value"].get<float>());
    return out;
}

// The lines of content/scripts/game4_win.txt before the first one at `until`
// seconds or later, each shifted by `shift` seconds; comments dropped.
std::string win_script_lines(double until, double shift = 0) {
    std::ifstream in(content_script("game4_win.txt"));
    std::stringstream out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        double at = 0;
        std::string rest;
        words >> at;
        std::getline(words, rest);
        if (at >= until) break;
        out << (at + shift) << rest << "\n";
    }
    return out.str();
}

TEST(Game4, TheBundledScriptBeatsTheBossAndWinsTheStageFromAFreshStore) {
    Playthrough run = play_headless({"--scene", "Game_4", "--script", content_script("game4_win.txt")});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << run.describe();
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Game_4"})) << run.describe();

    // Six counted hits from full health, each one saved: 0.82 .. about -0.08.
    const std::vector<float> health = health_writes(run);
    ASSERT_EQ(health.size(), 6u) << run.describe();
    for (std::size_t i = 0; i < health.size(); ++i) EXPECT_NEAR(health[i], 1.0f - 0.18f * float(i + 1), 1e-4f);

    // The stage is won once, 13 s after the killing hit, with the reward box's burgers.
    auto got = run.writes("getBurger");
    ASSERT_EQ(got.size(), 1u) << run.describe();
    EXPECT_EQ(got[0]["value"], 2);
    const long died = run.writes("healthBoss").back().value("frame", -1L);
    const long won = got[0].value("frame", -1L);
    EXPECT_NEAR(double(won - died), 13.0 * 60, 3) << run.describe();
    EXPECT_TRUE(run.writes("life").empty()) << "the hero never died\n" << run.describe();
}

// Five counted hits, then the hero falls to the army and retries: the boss
// comes back with what the hits left of its health, and the next hit kills it.
TEST(Game4, ARetryAfterFiveHitsMeetsTheDamagedBoss) {
    TempDir dir;
    constexpr double kStopDefending = 69.1;  // just after the fifth counted hit
    constexpr double kRetry = 79.6;          // the next rusher has killed the hero by then
    std::string script = win_script_lines(kStopDefending);
    script += std::to_string(kRetry) + " click Canvas/DeathPanel/Retry\n";
    // The retried stage opens the same way: "monster1 (4)", then the leaping boss.
    script += win_script_lines(7.0, kRetry + 1.0 / 60);
    script += std::to_string(kRetry + 10.0) + " quit\n";
    const auto file = dir.write("retry.txt", script);

    Playthrough run = play_headless({"--scene", "Game_4", "--script", file.string()},
                                    [](ProgressStore& store) { store.set_int("life", 3); });
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.errors().empty()) << run.describe();
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Game_4", "Game_4"})) << run.describe();
    auto lives = run.writes("life");
    ASSERT_EQ(lives.size(), 1u) << run.describe();
    EXPECT_EQ(lives[0]["value"], 2);

    const std::vector<float> health = health_writes(run);
    ASSERT_EQ(health.size(), 6u) << run.describe();
    EXPECT_NEAR(health[4], 0.1f, 1e-4f);
    EXPECT_NEAR(health[5], -0.08f, 1e-4f) << "the first hit after the retry kills";
    long reloaded = -1;
    int seen = 0;
    for (auto& e : run.of("scene"))
        if (++seen == 2) reloaded = e.value("frame", -1L);
    EXPECT_GT(run.writes("healthBoss")[5].value("frame", -1L), reloaded);
    EXPECT_LT(run.writes("healthBoss")[4].value("frame", -1L), reloaded);
}

TEST(Game4, TheLevelSelectOpensTheBossStageOnceItIsUnlocked) {
    TempDir dir;
    const auto file = dir.write("select.txt",
                                "0.5 click Canvas/MainBoard/LoadButton\n"
                                "3.0 click Canvas/LevelBoard/Stages/Stage4\n"
                                "6.0 quit\n");
    Playthrough run = play_headless({"--scene", "MainMenu", "--script", file.string()}, [](ProgressStore& store) {
        store.set_int("life", 3);
        store.set_int("Stage4", 1);
        store.set_float("healthBoss", 0.28f);
    });
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.errors().empty()) << run.describe();
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"MainMenu", "LoadScenes", "Game_4"})) << run.describe();
    auto health = health_writes(run);
    ASSERT_EQ(health.size(), 1u) << run.describe();
    EXPECT_EQ(health[0], 1.0f) << "a stage opened from the menu meets a boss at full health";
}

// The stage controller's rule for the first boss: a game over that spends a
// watched advert's reward before "Game_5" was ever unlocked locks "Game_4"
// again and sends the player back to the menu.
TEST(Game4, AGameOverOnTheRewardBeforeStage5LocksTheStageAndReturnsToTheMenu) {
    TempDir dir;
    const auto file = dir.write("stand.txt", "8.0 quit\n");  // the hero stands; "monster1 (4)" rushes it
    Playthrough run = play_headless({"--scene", "Game_4", "--script", file.string()}, [](ProgressStore& store) {
        store.set_int("life", 1);
        store.set_int("gameOver", 1);
        store.set_int("Stage4", 1);
    });
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Game_4", "MainMenu"})) << run.describe();
    EXPECT_EQ(run.last_int("Stage4"), 0);
}

}  // namespace
}  // namespace tamburo::test
