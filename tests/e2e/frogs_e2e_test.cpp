// The frogs of the first stage through the real tamburo program: the hero's
// attack kills a patrol frog, the lurking frog kills a hero that wakes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/store.h"
#include "support/playthrough.h"

namespace tamburo::test {
namespace {

Playthrough play_game1(const std::string& script) {
    return play_headless({"--scene", "Game_1", "--script", content_script(script)}, [](ProgressStore& store) {
        store.set_int("life", 3);
        store.set_string("NameScene", "Game_1");
    });
}

// The info lines that name a killed enemy.
std::vector<std::string> kills(const Playthrough& run) {
    std::vector<std::string> out;
    for (auto& e : run.of("log")) {
        const std::string text = e.value("text", "");
        if (text.find(" is killed by the hero's attack") != std::string::npos) out.push_back(text);
    }
    return out;
}

TEST(FrogsE2E, TheAttackKillsThePatrolFrogBesideTheStartAndNoLifeIsLost) {
    Playthrough run = play_game1("game1_frog_kill.txt");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << run.describe();
    EXPECT_EQ(kills(run), (std::vector<std::string>{"Monsters/Frog1/Frog is killed by the hero's attack"}))
        << run.describe();
    EXPECT_TRUE(run.writes("life").empty()) << "the frog never touched the hero\n" << run.describe();
}

TEST(FrogsE2E, TheLurkingFrogRushesAtAHeroInItsWatchZoneAndKillsIt) {
    Playthrough run = play_game1("game1_frog_death.txt");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << run.describe();
    auto lives = run.writes("life");
    ASSERT_EQ(lives.size(), 1u) << "one death, one life\n" << run.describe();
    EXPECT_EQ(lives[0]["value"], 2);
    // The hero stepped into the zone at about 6 s; the alert comes 1.5 s later.
    const double died_at = lives[0].value("t", 0.0);
    EXPECT_GT(died_at, 7.4) << run.describe();
    EXPECT_LT(died_at, 8.2) << run.describe();
    EXPECT_TRUE(kills(run).empty());
    // The death panel was open: its Retry reloaded the stage.
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Game_1", "Game_1"})) << run.describe();
    EXPECT_EQ(run.store()["life"], 2);
}

TEST(FrogsE2E, TheRunToTheFinishStrikesTheFrogOnThePath) {
    Playthrough run = play_game1("game1_finish.txt");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(kills(run), (std::vector<std::string>{"Monsters/Frog3/Frog is killed by the hero's attack"}))
        << run.describe();
    EXPECT_TRUE(run.writes("life").empty()) << run.describe();
}

}  // namespace
}  // namespace tamburo::test
