// Barrels, their loot and the hidden life of the first stage, played through
// the real tamburo program, headless, from the scripts in content/scripts/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "support/playthrough.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path kContent = TAMBURO_CONTENT_DIR;
constexpr int kLootBurgers = 5;  // the flying burgers of the breaker's burger entry
constexpr int kStartLives = 3;

// Plays `script` in "Game_1" from `content`, with the saved progress in
// data_dir (a fresh player with 3 lives and no burgers when the store is new).
Playthrough play(const fs::path& data_dir, const std::string& script, const fs::path& content = kContent) {
    PlaySetup setup{.content = content, .data_dir = data_dir, .prepare = [](ProgressStore& store) {
                        if (!store.has_key("life")) store.set_int("life", kStartLives);
                        if (!store.has_key("myBurger")) store.set_int("myBurger", 0);
                    }};
    return play_headless({"--scene", "Game_1", "--script", content_script(script)}, setup);
}

// Edits one JSON file (a scene or prefab) of a content folder in place.
void edit_json(const fs::path& content, const fs::path& rel, const std::function<void(json&)>& change) {
    json file = json::parse(read_file(content / rel));
    change(file);
    std::ofstream(content / rel, std::ios::trunc) << file.dump(2);
}

// A copy of the game's content in which `change` has edited one file.
fs::path content_with(const TempDir& dir, const std::string& name, const fs::path& rel,
                      const std::function<void(json&)>& change) {
    const fs::path copy = dir / name;
    fs::copy(kContent, copy, fs::copy_options::recursive);
    edit_json(copy, rel, change);
    return copy;
}

// A copy of the game's content whose breaker's loot table is changed by
// `change` (given the DropItem component of prefabs/breaker.json), so that a
// run drops what the test needs, whatever the seeded generator rolls.
fs::path content_with_loot(const TempDir& dir, const std::string& name, const std::function<void(json&)>& change) {
    return content_with(dir, name, "prefabs/breaker.json", [&](json& breaker) {
        json* drop_item = nullptr;
        for (auto& child : breaker["children"])
            if (child.value("name", "") == "LootTable")
                for (auto& c : child["components"])
                    if (c.value("type", "") == "DropItem") drop_item = &c;
        if (!drop_item) {
            ADD_FAILURE() << "prefabs/breaker.json has no DropItem on its LootTable";
            return;
        }
        change(*drop_item);
    });
}

// The breaker's table cut down to one entry: 0 the burgers, 1 the life.
std::function<void(json&)> only_entry(std::size_t i) {
    return [i](json& d) { d["LootTable"] = json::array({d["LootTable"].at(i)}); };
}
void no_loot(json& d) { d["dropChange"] = -1; }

TEST(LootE2E, TheBurgersOfABrokenBarrelFlyToTheHeroAndAreBanked) {
    TempDir dir("tamburo-loot");
    // The hero breaks the barrel beside the start and never reaches the path's
    // burgers: all it banks is what the barrel dropped.
    Playthrough burgers = play(dir / "burgers", "game1_loot.txt", content_with_loot(dir, "burgers", only_entry(0)));
    ASSERT_EQ(burgers.exit_code, 0) << burgers.describe();
    EXPECT_TRUE(burgers.problems().empty()) << burgers.describe();
    EXPECT_EQ(burgers.last_int("getBurger"), kLootBurgers) << "every flying burger reached the hero\n"
                                                           << burgers.describe();
    EXPECT_FALSE(burgers.last_int("life")) << burgers.describe();

    Playthrough life = play(dir / "life", "game1_loot.txt", content_with_loot(dir, "life", only_entry(1)));
    ASSERT_EQ(life.exit_code, 0) << life.describe();
    EXPECT_TRUE(life.problems().empty()) << life.describe();
    EXPECT_EQ(life.last_int("getBurger"), 0) << life.describe();
    EXPECT_EQ(life.last_int("life"), kStartLives + 1) << "the dropped life was taken\n" << life.describe();

    // The game's own table drops one or the other.
    Playthrough real = play(dir / "real", "game1_loot.txt");
    ASSERT_EQ(real.exit_code, 0) << real.describe();
    EXPECT_TRUE(real.problems().empty()) << real.describe();
    const bool got_burgers = real.last_int("getBurger") == kLootBurgers && !real.last_int("life");
    const bool got_life = real.last_int("getBurger") == 0 && real.last_int("life") == kStartLives + 1;
    EXPECT_TRUE(got_burgers || got_life) << real.describe();
}

TEST(LootE2E, TheWayToTheFinishBreaksTheBarrelBesideThePathAndEatsItsBurgers) {
    TempDir dir("tamburo-loot");
    Playthrough with = play(dir / "with", "game1_finish.txt", content_with_loot(dir, "with", only_entry(0)));
    Playthrough without = play(dir / "without", "game1_finish.txt", content_with_loot(dir, "without", no_loot));
    for (const Playthrough* run : {&with, &without}) {
        ASSERT_EQ(run->exit_code, 0) << run->describe();
        EXPECT_TRUE(run->problems().empty()) << run->describe();
        ASSERT_EQ(run->writes("getBurger").size(), 1u) << "the stage is finished once\n" << run->describe();
        EXPECT_EQ(run->last_int("Stage2"), 1) << run->describe();
        ASSERT_FALSE(run->writes("checkpoint").empty()) << run->describe();
        EXPECT_EQ(run->writes("checkpoint").front()["value"], 1) << "the checkpoint was taken on the way\n"
                                                                 << run->describe();
    }
    const int path_burgers = *without.last_int("getBurger");
    EXPECT_GE(path_burgers, 3) << without.describe();
    EXPECT_EQ(*with.last_int("getBurger"), path_burgers + kLootBurgers)
        << "the barrel's burgers are eaten and banked on top of the path's\n"
        << with.describe();
    EXPECT_EQ(with.writes("myBurger").back()["value"], path_burgers + kLootBurgers);

    // With the game's own table the run finishes the same way, with or without the loot burgers.
    Playthrough real = play(dir / "real", "game1_finish.txt");
    ASSERT_EQ(real.exit_code, 0) << real.describe();
    EXPECT_TRUE(real.problems().empty()) << real.describe();
    const int banked = real.last_int("getBurger").value_or(-1);
    EXPECT_TRUE(banked == path_burgers || banked == path_burgers + kLootBurgers) << real.describe();
}

TEST(LootE2E, TheBounceDrumThrowsTheHeroUpOntoTheHighRockWhereItsBurgersAre) {
    TempDir dir("tamburo-bounce");
    // The drum breaks as it throws the hero: its loot is kept out of the count.
    const fs::path drum = content_with_loot(dir, "drum", no_loot);
    Playthrough bounce = play(dir / "bounce", "game1_bounce.txt", drum);
    ASSERT_EQ(bounce.exit_code, 0) << bounce.describe();
    EXPECT_TRUE(bounce.problems().empty()) << bounce.describe();
    EXPECT_EQ(bounce.last_int("getBurger"), 3) << "the three burgers on top of the rock\n" << bounce.describe();
    EXPECT_FALSE(bounce.last_int("life")) << "no life is lost on the way\n" << bounce.describe();

    // The same run without the drum: the rock's side stops the hero, and the burgers stay up there.
    const fs::path no_drum = content_with_loot(dir, "no_drum", no_loot);
    edit_json(no_drum, "scenes/Game_1.json", [](json& scene) {
        for (auto& o : scene["objects"])
            if (o.value("name", "") == "HighLedge") {
                auto& children = o["children"];
                for (auto it = children.begin(); it != children.end(); ++it)
                    if (it->value("name", "") == "BounceBarrel") {
                        children.erase(it);
                        return;
                    }
            }
        ADD_FAILURE() << "Game_1 has no HighLedge/BounceBarrel";
    });
    Playthrough walk = play(dir / "walk", "game1_bounce.txt", no_drum);
    ASSERT_EQ(walk.exit_code, 4) << "the script's own expectation sees the burgers left up there\n" << walk.describe();
    EXPECT_EQ(walk.last_int("getBurger"), 0) << walk.describe();
    const auto errors = walk.errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "script line 18 (expect): expected store \"getBurger\" = 3, found the int 0"),
              errors.end())
        << walk.describe();
}

TEST(LootE2E, TheHiddenLifeOfTheFirstStageIsTakenOnceForGood) {
    TempDir dir("tamburo-life");
    Playthrough first = play(dir.path(), "game1_hidden_life.txt");
    ASSERT_EQ(first.exit_code, 0) << first.describe();
    EXPECT_TRUE(first.problems().empty()) << first.describe();
    auto states = first.writes("Stage1_Life1");
    ASSERT_EQ(states.size(), 2u) << first.describe();
    EXPECT_EQ(states[0]["value"], 0) << "the first visit is remembered";
    EXPECT_EQ(states[1]["value"], 1) << "then the life is taken";
    EXPECT_EQ(first.last_int("life"), kStartLives + 1) << first.describe();
    ASSERT_FALSE(first.writes("life").empty());
    EXPECT_EQ(states[1]["frame"], first.writes("life").back()["frame"]) << "recorded in the save that gives the life";

    // The same walk again: the life is gone, nothing is written, no life is won.
    Playthrough second = play(dir.path(), "game1_hidden_life.txt");
    ASSERT_EQ(second.exit_code, 0) << second.describe();
    EXPECT_TRUE(second.writes("Stage1_Life1").empty()) << second.describe();
    EXPECT_FALSE(second.last_int("life")) << second.describe();
}

TEST(LootE2E, LeavingInTheHalfSecondBeforeTheHiddenLifeIsGivenLeavesItForTheNextVisit) {
    TempDir dir("tamburo-life-left");
    // The walk of game1_hidden_life.txt to the life (touched at 10.17 s), then the pause panel's way to the menu
    // before the life comes half a second later.
    std::string walk;
    {
        std::istringstream lines(read_file(content_script("game1_hidden_life.txt")));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("10.5 ", 0) == 0) break;
            walk += line + "\n";
        }
    }
    dir.write("left.txt", walk +
                              "10.3 click Canvas/Controls/PauseButton\n"
                              "10.4 click Canvas/PausePanel/Menu\n"
                              "11 expect scene MainMenu\n"
                              "11 quit\n");
    PlaySetup setup{.data_dir = dir / "data", .prepare = [](ProgressStore& store) {
                        if (!store.has_key("life")) store.set_int("life", kStartLives);
                    }};
    Playthrough left = play_headless({"--scene", "Game_1", "--script", (dir / "left.txt").string()}, setup);
    ASSERT_EQ(left.exit_code, 0) << left.describe();
    EXPECT_EQ(left.store()["Stage1_Life1"], 0) << "not recorded: the life was never given: " << left.describe();
    EXPECT_EQ(left.store()["life"], kStartLives);

    Playthrough again = play(dir / "data", "game1_hidden_life.txt");
    ASSERT_EQ(again.exit_code, 0) << again.describe();
    EXPECT_EQ(again.last_int("life"), kStartLives + 1) << "the life is still there to take: " << again.describe();
}

}  // namespace
}  // namespace tamburo::test
