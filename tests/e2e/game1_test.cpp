// Plays the first stage through the real tamburo program, headless, from the
// input scripts in content/scripts/, and reads what happened from its trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path kContent = TAMBURO_CONTENT_DIR;

// A player's saved progress as the stage finds it.
struct Progress {
    int life = 3;
    int myBurger = 0;
    std::string nameScene = "Game_1";  // what the loading screen opens
};

Playthrough play(const std::string& scene, std::vector<std::string> extra, const Progress& progress) {
    extra.insert(extra.begin(), {"--scene", scene});
    return play_headless(extra, [&](ProgressStore& store) {
        store.set_int("life", progress.life);
        store.set_int("myBurger", progress.myBurger);
        store.set_string("NameScene", progress.nameScene);
    });
}

Playthrough play_script(const std::string& script, const Progress& progress = {}) {
    return play("Game_1", {"--script", content_script(script)}, progress);
}

TEST(Game1, EverySceneLoadsAndRunsFiveFrames) {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(kContent / "scenes"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        Playthrough run = play(name, {"--frames", "5"}, {});
        EXPECT_EQ(run.exit_code, 0) << run.describe();
        ASSERT_FALSE(run.scenes().empty()) << run.describe();
        EXPECT_EQ(run.scenes().front(), name);
        EXPECT_TRUE(run.errors().empty()) << run.describe();
        auto end = run.of("end");
        ASSERT_EQ(end.size(), 1u) << run.describe();
        EXPECT_EQ(end[0].value("frames", 0), 5);
    }
}

TEST(Game1, FinishingTheStageBanksTheBurgersEatenOnTheWay) {
    Playthrough run = play_script("game1_finish.txt", {.life = 3, .myBurger = 40});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.errors().empty()) << run.describe();

    auto got = run.writes("getBurger");
    ASSERT_EQ(got.size(), 1u) << "the stage is finished exactly once\n" << run.describe();
    int eaten = got[0]["value"].get<int>();
    EXPECT_GE(eaten, 3) << run.describe();
    auto banked = run.writes("myBurger");
    ASSERT_EQ(banked.size(), 1u) << run.describe();
    EXPECT_EQ(banked[0]["value"].get<int>(), 40 + eaten);

    // The run never died on the way, and it took the checkpoint barrel.
    EXPECT_TRUE(run.writes("life").empty()) << run.describe();
    auto checkpoint = run.writes("checkpoint");
    ASSERT_FALSE(checkpoint.empty()) << run.describe();
    EXPECT_EQ(checkpoint.front()["value"], 1);

    // Next on the stage-complete panel unlocks stage 2 and goes on to the
    // training stage through the loading screen.
    auto unlocked = run.writes("Stage2");
    ASSERT_EQ(unlocked.size(), 1u) << "the stage-complete panel was not open\n" << run.describe();
    EXPECT_EQ(unlocked[0]["value"], 1);
    auto next = run.writes("NameScene");
    ASSERT_EQ(next.size(), 1u) << run.describe();
    EXPECT_EQ(next[0]["value"], "LearnSkill");
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Game_1", "LoadScenes", "LearnSkill"})) << run.describe();
    EXPECT_LT(run.first_frame("store", "key", "getBurger"), run.first_frame("store", "key", "Stage2"));
}

TEST(Game1, FallingIntoTheGapCostsExactlyOneLifeAndOpensTheDeathPanel) {
    Playthrough run = play_script("game1_fall.txt", {.life = 3});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    // A click on a hidden button is logged as an error. The script presses the
    // death panel's Continue (hidden: no checkpoint yet), then its Retry.
    auto errors = run.errors();
    ASSERT_EQ(errors.size(), 1u) << run.describe();
    EXPECT_NE(errors[0].find("Canvas/DeathPanel/Continue"), std::string::npos) << errors[0];

    auto lives = run.writes("life");
    ASSERT_EQ(lives.size(), 1u) << "one death, one life written\n" << run.describe();
    EXPECT_EQ(lives[0]["value"], 2);
    EXPECT_TRUE(run.writes("getBurger").empty()) << "a fall does not finish the stage\n" << run.describe();
    EXPECT_TRUE(run.writes("checkpoint").empty()) << run.describe();

    // Retry on the death panel reloads the stage after the death.
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Game_1", "Game_1"})) << run.describe();
    long died = run.first_frame("store", "key", "life");
    long reloaded = -1;
    int seen = 0;
    for (auto& e : run.of("scene"))
        if (++seen == 2) reloaded = e.value("frame", -1L);
    EXPECT_LT(died, reloaded);

    auto end = run.of("end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0]["store"]["life"], 2);
}

TEST(Game1, ContinueAfterTheCheckpointRevivesTheHeroWhoThenFinishes) {
    Playthrough run = play_script("game1_continue.txt", {.life = 3, .myBurger = 5});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    // No error: the Continue button was there to press once the checkpoint was taken.
    EXPECT_TRUE(run.errors().empty()) << run.describe();

    long checkpoint = run.first_frame("store", "key", "checkpoint");
    auto lives = run.writes("life");
    ASSERT_EQ(lives.size(), 1u) << run.describe();
    EXPECT_EQ(lives[0]["value"], 2);
    long died = lives[0].value("frame", -1L);
    EXPECT_LT(checkpoint, died);

    // Back on its feet at the respawn point, the hero walks on into the finish.
    auto got = run.writes("getBurger");
    ASSERT_EQ(got.size(), 1u) << run.describe();
    EXPECT_GT(got[0].value("frame", -1L), died);
    int eaten = got[0]["value"].get<int>();
    EXPECT_GE(eaten, 3);
    auto banked = run.writes("myBurger");
    ASSERT_EQ(banked.size(), 1u);
    EXPECT_EQ(banked[0]["value"].get<int>(), 5 + eaten);
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Game_1", "LoadScenes", "LearnSkill"})) << run.describe();
}

TEST(Game1, TheKeysPlayTheStageAsThePlayersButtonsDo) {
    // The way of game1_finish.txt with Space paging through the guide's dialog (the open box takes
    // it from the jump button), W held for the stick, Space to jump the gap and J to break the barrel.
    const std::string page_with_space =
        "0.1 key space down\n0.12 key space up\n0.15 key space down\n0.17 key space up\n"
        "0.2 key space down\n0.22 key space up\n0.25 key space down\n0.27 key space up\n"
        "0.3 key space down\n0.32 key space up\n";
    TempDir dir("tamburo-keys");
    dir.write("keys.txt", page_with_space +
                              "0.5 key w down\n"
                              "3.7 key space down\n"
                              "3.8 key space up\n"
                              "5.1 key j down\n"
                              "5.2 key j up\n"
                              "14.3 key j down\n"
                              "14.4 key j up\n"
                              "19.0 click Canvas/StageCompletePanel/Next\n"
                              "22.0 expect scene LearnSkill\n"
                              "22.0 expect store life 3\n"
                              "22.0 quit\n");
    Playthrough run = play("Game_1", {"--script", (dir / "keys.txt").string()}, {.life = 3, .myBurger = 40});
    ASSERT_EQ(run.exit_code, 0) << "Space jumped the gap and W ran the hero to the finish\n" << run.describe();
    EXPECT_TRUE(run.errors().empty()) << run.describe();
    bool paged = false;
    for (const auto& e : run.of("panel"))
        if (e.value("path", "") == "Canvas/DialogPanel" && !e.value("active", true)) paged = e.value("t", 99.0) < 0.4;
    EXPECT_TRUE(paged) << "five presses of Space closed the guide's dialog\n" << run.describe();
    // The same run without J: the barrel stands, and its burgers are missing from the count.
    dir.write("no-attack.txt", page_with_space + "0.5 key w down\n3.7 key space down\n3.8 key space up\n19.0 quit\n");
    Playthrough walk = play("Game_1", {"--script", (dir / "no-attack.txt").string()}, {.life = 3});
    ASSERT_EQ(walk.exit_code, 0) << walk.describe();
    EXPECT_GT(run.last_int("getBurger").value_or(0), walk.last_int("getBurger").value_or(0))
        << "J broke the barrel and its burgers were eaten\n"
        << run.describe() << walk.describe();
}

}  // namespace
}  // namespace tamburo::test
