// The game's flow through the real tamburo program, headless: a fresh
// install opens the story, whose next-story button leads to the main menu, and the input scripts in
// content/scripts/ walk through the menu, the loading screen and the stages.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "support/playthrough.h"

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using MenuRun = Playthrough;

// Runs the program with no --scene on a fresh data directory, after `prepare`
// has written whatever saved progress the run should find.
MenuRun play(const std::string& script, const std::function<void(ProgressStore&)>& prepare = {}) {
    return play_headless({"--script", content_script(script)}, prepare);
}

TEST(MenuFlow, AFreshInstallOpensTheStoryThenTheMenuAndTheStartButtonOpensStage1WithThreeLives) {
    MenuRun run = play("menu_start.txt");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.errors().empty()) << run.describe();
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"TamburoStory", "MainMenu", "LoadScenes", "Game_1"}))
        << run.describe();

    // The first start grants three lives; the start button writes before it leaves.
    json saved = run.store();
    EXPECT_EQ(saved["life"], 3) << run.describe();
    EXPECT_EQ(saved["PlayGame"], 1);
    EXPECT_EQ(saved["NameScene"], "Game_1");
    EXPECT_EQ(saved["checkpoint"], 0);
    EXPECT_EQ(saved["gameOver"], 0);
    EXPECT_EQ(saved["healthBoss"], 1.0);
    EXPECT_EQ(saved["videoReward"], 0.0);
    EXPECT_EQ(saved["language"], 0);
    // The menu's banner was shown.
    auto adverts = run.of("ad");
    ASSERT_FALSE(adverts.empty()) << run.describe();
    EXPECT_EQ(adverts.front()["placement"], "Banner_Android");
}

TEST(MenuFlow, TheShopSellsALifeFor200Burgers) {
    MenuRun run = play("menu_buy_life.txt", [](ProgressStore& store) { store.set_int("myBurger", 200); });
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.errors().empty()) << "a click on a hidden board's button is an error\n" << run.describe();
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"TamburoStory", "MainMenu"}));
    json saved = run.store();
    EXPECT_EQ(saved["myBurger"], 0) << run.describe();
    EXPECT_EQ(saved["life"], 4) << "the three starting lives and the one bought\n" << run.describe();
}

TEST(MenuFlow, AWonFirstStageLeadsThroughTheLoadingScreenToTheTrainingStage) {
    MenuRun run = play("menu_to_learnskill.txt");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.errors().empty()) << run.describe();
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"TamburoStory", "MainMenu", "LoadScenes", "Game_1", "LoadScenes",
                                                      "LearnSkill"}))
        << run.describe();
    auto names = run.writes("NameScene");
    ASSERT_EQ(names.size(), 2u) << run.describe();
    EXPECT_EQ(names[0]["value"], "Game_1");
    EXPECT_EQ(names[1]["value"], "LearnSkill");
    json saved = run.store();
    EXPECT_EQ(saved["Stage2"], 1);
    EXPECT_EQ(saved["life"], 3);
}

}  // namespace
}  // namespace tamburo::test
