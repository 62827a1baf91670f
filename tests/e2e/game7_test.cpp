// Plays the chase stage through the real tamburo program, headless, from its
// bundled scripts, and reads what happened from the trace: the stage buttons
// reach the chase hero, the wolf catches a hero that waits and not one that
// runs well, and a continue after a catch lets the hero win.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/playthrough.h"

namespace tamburo::test {
namespace {

using json = nlohmann::json;

Playthrough play_script(const std::string& script) {
    return play_headless({"--scene", "Game_7", "--script", content_script(script)});
}

// The writes of a key after the saved progress the script starts from.
std::vector<json> writes_in_play(const Playthrough& run, const std::string& key) {
    std::vector<json> out;
    for (const json& w : run.writes(key))
        if (w.value("frame", 0L) > 0) out.push_back(w);
    return out;
}

TEST(Game7, ARunningHeroOutrunsTheWolfToTheGoal) {
    Playthrough run = play_script("game7_finish.txt");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << run.describe();

    EXPECT_TRUE(writes_in_play(run, "life").empty()) << "nothing caught the hero\n" << run.describe();
    auto checkpoint = writes_in_play(run, "checkpoint");
    ASSERT_FALSE(checkpoint.empty()) << run.describe();
    auto got = run.writes("getBurger");
    ASSERT_EQ(got.size(), 1u) << "the stage is won exactly once\n" << run.describe();
    EXPECT_GT(got[0]["value"].get<int>(), 0) << "the struck barrels' burgers were eaten";
    EXPECT_LT(checkpoint.front().value("frame", 0L), got[0].value("frame", 0L));
    EXPECT_EQ(run.store()["life"], 3);
}

TEST(Game7, ACaughtHeroContinuesFromTheCheckpointAndWins) {
    Playthrough run = play_script("game7_caught.txt");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << run.describe();

    auto lives = writes_in_play(run, "life");
    ASSERT_EQ(lives.size(), 1u) << "one catch, one life\n" << run.describe();
    EXPECT_EQ(lives[0]["value"], 2);
    const long caught = lives[0].value("frame", 0L);
    EXPECT_LT(run.first_frame("store", "key", "checkpoint"), caught);

    // The death panel opened with the catch and closed with the continue.
    std::vector<bool> death_panel;
    for (const json& p : run.of("panel"))
        if (p["path"] == "Canvas/DeathPanel") death_panel.push_back(p["active"].get<bool>());
    EXPECT_EQ(death_panel, (std::vector<bool>{true, false})) << run.describe();

    auto got = run.writes("getBurger");
    ASSERT_EQ(got.size(), 1u) << run.describe();
    EXPECT_GT(got[0].value("frame", 0L), caught) << "won after the continue";
    EXPECT_EQ(run.store()["life"], 2);
}

}  // namespace
}  // namespace tamburo::test
