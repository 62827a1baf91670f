// The final stage, "Game_9", played through the real tamburo program,
// headless: won from a fresh store by the bundled script, lost to the frost
// stream with no way to continue, and refused by the loader when its boss's
// phases cannot work.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

std::vector<float> health_writes(const Playthrough& run) {
    std::vector<float> out;
    for (auto& w : run.writes("healthBoss")) out.push_back(w["value"].get<float>());
    return out;
}

TEST(Game9, TheBundledScriptBeatsTheFinalBossAndEndsAtTheMenuFromAFreshStore) {
    Playthrough run = play_headless({"--scene", "Game_9", "--script", content_script("game9_win.txt")});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << run.describe();
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Game_9", "MainMenu"})) << run.describe();

    // Ten counted hits of 0.1 from full health, each one saved; then Next refills the boss.
    const std::vector<float> health = health_writes(run);
    ASSERT_EQ(health.size(), 11u) << run.describe();
    for (std::size_t i = 0; i < 10; ++i) EXPECT_NEAR(health[i], 0.9f - 0.1f * float(i), 1e-4f) << i;
    EXPECT_EQ(health[9], 0.0f) << "the tenth hit leaves nothing";
    EXPECT_EQ(health[10], 1.0f);

    // Won once, 5 s after the defeating hit; the hero never died.
    auto got = run.writes("getBurger");
    ASSERT_EQ(got.size(), 1u) << run.describe();
    const long defeated = run.writes("healthBoss")[9].value("frame", -1L);
    EXPECT_NEAR(double(got[0].value("frame", -1L) - defeated), 5.0 * 60, 3) << run.describe();
    for (auto& w : run.writes("life")) EXPECT_EQ(w["value"], 3) << run.describe();
    // No stage follows the last one: Next unlocks nothing.
    EXPECT_TRUE(run.writes("NameScene").empty()) << run.describe();
}

// Running into the stream kills the hero: the death panel offers no Continue
// (there is no checkpoint and the hero stays down), Continue called anyway
// leaves the panel up, and a retry meets the boss with the health it had.
TEST(Game9, TheStreamKillsTheHeroWhoCannotContinueAndARetryMeetsTheDamagedBoss) {
    TempDir dir;
    const auto file = dir.write("stream.txt",
                                "0 progress int life 3\n"
                                "0 progress int checkpoint 1\n"
                                "0 progress float healthBoss 0.3\n"
                                "0.5 stick 0 1\n"  // straight on, over the road and into the stream
                                "8.0 release\n"
                                "9.0 expect active Canvas/DeathPanel\n"
                                "9.0 expect inactive Canvas/DeathPanel/Continue\n"
                                "9.1 call GameControl.Continue\n"
                                "9.2 expect active Canvas/DeathPanel\n"
                                "9.5 click Canvas/DeathPanel/Retry\n"
                                "10.0 expect scene Game_9\n"
                                "10.0 expect active Canvas/CountDown\n"
                                "10.0 expect store healthBoss 0.3\n"
                                "10.0 expect store life 2\n"
                                "10.5 quit\n");
    Playthrough run = play_headless({"--scene", "Game_9", "--script", file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Game_9", "Game_9"})) << run.describe();
    auto lives = run.writes("life");
    ASSERT_FALSE(lives.empty()) << run.describe();
    EXPECT_EQ(lives.back()["value"], 2);
    for (float h : health_writes(run))
        EXPECT_NEAR(h, 0.3f, 1e-6f) << "no hit: only the saved progress\n" << run.describe();
}

TEST(Game9, TheLoaderRefusesABossWhoseEnergyCanNeverReachItsAttack) {
    TempDir content("tamburo-broken-boss");
    std::filesystem::copy(TAMBURO_CONTENT_DIR, content.path(), std::filesystem::copy_options::recursive);
    const auto scene_file = content / "scenes" / "Game_9.json";
    nlohmann::json scene = nlohmann::json::parse(read_file(scene_file));
    bool found = false;
    for (auto& o : scene["objects"])
        if (o.value("name", "") == "Brady") {
            o["overrides"]["."]["set"]["BradyController"]["gameEnergyTime"] = 5;
            found = true;
        }
    ASSERT_TRUE(found) << "Game_9 has no Brady: update this test";
    content.write("scenes/Game_9.json", scene.dump());

    PlaySetup setup;
    setup.content = content.path();
    Playthrough run = play_headless({"--scene", "Game_9", "--frames", "10"}, setup);
    EXPECT_EQ(run.exit_code, 3) << run.describe();
    EXPECT_NE(run.output.find("scenes/Game_9.json"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"Brady\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("BradyController.gameEnergyTime"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace tamburo::test
