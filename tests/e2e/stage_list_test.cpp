// The stages as content: the one list of stages (prefab "stage_list") and
// the rules each stage's scene gives its stage controller, read from the real
// scene files; and a list that is broken or missing, which stops the game with
// a content error.
#include "game/flow/stage_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/flow/game_control.h"
#include "game/names.h"
#include "support/game_fixture.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;

// What Continue brings back of the barrels under "BarrelParent".
enum class Restores { nothing, bounceBarrels, allBarrels };

// The fields with defaults are still checked: a row that leaves one out expects it off (or empty),
// not "don't care". So "Game_1" fails if its controller runs a countdown.
struct StageCase {
    const char* scene;
    const char* next;     // "" for none
    const char* unlocks;  // "" for none
    int picture;          // the loading screen's: 0 day, 1 night
    int level;            // the level-select button; 0 for none
    bool countdown = false;
    Restores restores = Restores::nothing;
    // Held against the controller's continueSendsEnemiesBack.
    bool enemiesBack = false;
    const char* locks = "";  // the key a spent game over locks
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StageCase; without it a failure would print the struct's raw bytes.
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.scene; }

// Written out by hand and not read from the list, so that a slip in the content shows up as a
// difference. A deliberate change to a stage's rules has to be made here too.
const StageCase kStages[] = {
    {.scene = "Game_1", .next = "LearnSkill", .unlocks = "Stage2", .picture = 0, .level = 1},
    {.scene = "LearnSkill", .next = "Game_2", .unlocks = "Stage2", .picture = 0, .level = 0},
    {.scene = "Game_2", .next = "Game_3", .unlocks = "Stage3", .picture = 0, .level = 2},
    {.scene = "Game_3", .next = "Game_4", .unlocks = "Stage4", .picture = 0, .level = 3},
    {.scene = "Game_4",
     .next = "Game_5",
     .unlocks = "Stage5",
     .picture = 0,
     .level = 4,
     .enemiesBack = true,
     .locks = "Stage4"},
    {.scene = "Game_5", .next = "Game_6", .unlocks = "Stage6", .picture = 1, .level = 5},
    {.scene = "Game_6",
     .next = "Game_7",
     .unlocks = "Stage7",
     .picture = 1,
     .level = 6,
     .restores = Restores::bounceBarrels},
    {.scene = "Game_7",
     .next = "Game_8",
     .unlocks = "Stage8",
     .picture = 1,
     .level = 7,
     .restores = Restores::allBarrels,
     .enemiesBack = true},
    {.scene = "Game_8", .next = "Game_9", .unlocks = "Stage9", .picture = 1, .level = 8, .countdown = true},
    {.scene = "Game_9", .next = "", .unlocks = "", .picture = 1, .level = 9, .locks = "Stage9"},
    {.scene = "GameBonus", .next = "", .unlocks = "", .picture = 1, .level = 0},
};

// GameTest already brings testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StageRulesTable : public GameTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageRulesTable, TheListAndTheStageControllerGiveEachStageItsRules) {
    const StageCase& c = GetParam();
    ASSERT_TRUE(engine.load_scene_now(c.scene)) << engine.last_content_error();
    const StageList* list = StageList::current.get();
    ASSERT_NE(list, nullptr) << "the stage's controller holds the list";
    // Asserted and not just expected, because the lines below read through the pointer.
    const StageEntry* entry = list->find(c.scene);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->next, c.next);
    EXPECT_EQ(entry->unlocks, c.unlocks);
    EXPECT_EQ(entry->picture, c.picture);
    EXPECT_EQ(entry->level, c.level);
    // Level 0 is shared by "LearnSkill" and "GameBonus", so it cannot be looked up backwards.
    // Above 0 the lookup must return this very entry (the pointers are compared), so two stages
    // given the same level would fail for one of them.
    if (c.level > 0) {
        EXPECT_EQ(list->at_level(c.level), entry);
    }

    // Exactly one controller, so the front one is surely the one that sets the stage's rules.
    std::vector<GameControl*> controls = engine.scene()->find_components<GameControl>();
    ASSERT_EQ(controls.size(), 1u);
    const GameControl& gc = *controls.front();
    EXPECT_EQ(gc.runsCountdown, c.countdown);
    // One enum value is checked against two flags, so a scene with both set fails whatever its row
    // says: "Game_6" needs false here and true on the next line, "Game_7" the reverse.
    EXPECT_EQ(gc.continueRestoresBarrels, c.restores == Restores::allBarrels);
    EXPECT_EQ(gc.continueRestoresBounceBarrels, c.restores == Restores::bounceBarrels);
    EXPECT_EQ(gc.continueSendsEnemiesBack, c.enemiesBack);
    EXPECT_EQ(gc.gameOverLocks, c.locks);
    // Only the sign is checked, so the length can be tuned without touching this test.
    if (c.countdown) {
        EXPECT_GT(gc.gameTime, 0) << "a countdown has a length";
    }
}

// The scene becomes part of the test's name, which must be unique and hold only letters, digits
// and underscores; a scene can therefore have only one row.
INSTANTIATE_TEST_SUITE_P(Stages, StageRulesTable, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(StageList, HoldsEveryStageSceneOnceAndTheLevelSelectOpensEachByTheKeyBeforeIt) {
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    ASSERT_TRUE(engine.load_scene_now("LoadScenes")) << engine.last_content_error();
    const StageList& list = *StageList::current;
    std::vector<std::string> listed;
    for (const StageEntry& s : list.stages) listed.push_back(s.scene);
    std::vector<std::string> stage_scenes;
    // rfind from position 0 is a prefix test. "GameBonus" lacks the underscore and "LearnSkill"
    // the prefix, so both are named; a new "Game_..." scene is picked up by itself.
    for (const std::string& name : engine.scene_names())
        if (name.rfind("Game_", 0) == 0 || name == "LearnSkill" || name == "GameBonus") stage_scenes.push_back(name);
    // Only this side is sorted: the comparison relies on scene_names() coming in byte order, where
    // "GameBonus" stands before "Game_1". Repeats are kept, so a stage listed twice fails as well.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, stage_scenes) << "every stage scene is in the list, and nothing else";

    EXPECT_EQ(list.opened_by("Game_1"), "") << "the first stage is always open";
    // "Game_1" unlocks "Stage2" too, but its next is "LearnSkill", whose own next is "Game_2".
    EXPECT_EQ(list.opened_by("Game_2"), "Stage2") << "the training stage leads to it";
    for (int n = 3; n <= 9; ++n) EXPECT_EQ(list.opened_by("Game_" + std::to_string(n)), names::stage_key(n)) << n;
}

// --- a broken list -----------------------------------------------------------------------------

// The game's content with prefabs/stage_list.json replaced by `text` (left out when null).
fs::path content_with_list(const TempDir& dir, const char* text) {
    // A relative link target is resolved from the link's own folder, so the content path must be
    // absolute for the links below to work.
    const fs::path real = TAMBURO_CONTENT_DIR;
    const fs::path copy = dir / "content";
    fs::create_directories(copy / "prefabs");
    // "prefabs" is a real folder in the copy, not a link: through a link, the replaced list would
    // land in the game's own content.
    for (const auto& entry : fs::directory_iterator(real))
        if (entry.path().filename() != "prefabs") fs::create_symlink(entry.path(), copy / entry.path().filename());
    // The list is skipped even when `text` replaces it, since a write that followed a link would
    // change the real file.
    for (const auto& prefab : fs::directory_iterator(real / "prefabs"))
        if (prefab.path().filename() != "stage_list.json")
            fs::create_symlink(prefab.path(), copy / "prefabs" / prefab.path().filename());
    // The path must spell out the same place as `copy`.
    if (text) dir.write("content/prefabs/stage_list.json", text);
    return copy;
}

struct BrokenCase {
    const char* name;
    const char* text;  // nullptr: the file is missing
    // Searched for as a substring, so the message around it may be reworded.
    const char* said;  // in the error
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

// Needs no engine fixture: the error ends the program, so each try runs in a process of its own
// and is judged by exit code and output.
class BrokenStageList : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenStageList, StopsTheGameWithAContentErrorAtItsFirstScene) {
    const BrokenCase& c = GetParam();
    TempDir dir("tamburo-stages");
    // Keeps the runs away from the saved progress of a real installation.
    TempDir data("tamburo-data");
    const fs::path content = content_with_list(dir, c.text);
    // Menu, stage and loading screen are each started directly, so none can come up with a broken
    // list and leave the error for a later scene.
    for (const char* scene : {"MainMenu", "Game_3", "LoadScenes"}) {
        SCOPED_TRACE(scene);
        // The frame limit ends the run even if the list is wrongly accepted; the exit code then
        // fails the test instead of a hang.
        ProcessResult r = run_process({TAMBURO_TAMBURO_EXE, "--headless", "--content", content.string(), "--data-dir",
                                       data.path().string(), "--scene", scene, "--frames", "5"});
        EXPECT_EQ(r.exit_code, 3) << r.output;
        // The name and the reason are both required, so another content error, say from a badly
        // linked copy, does not pass for this one.
        EXPECT_NE(r.output.find("stage_list"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    }
}

// Apart from "Missing" and "NotJson", each text is valid JSON with one thing wrong, so the reason
// looked for belongs to that fault. "LeadsOutOfTheList" holds only "Game_1", for instance, so its
// next, "Game_12", leads nowhere.
INSTANTIATE_TEST_SUITE_P(
    StageList, BrokenStageList,
    ::testing::Values(BrokenCase{"Missing", nullptr, "no prefab"},
                      BrokenCase{"NotJson", "{\"name\": \"StageList\",", "not valid JSON"},
                      BrokenCase{"PictureNotANumber",
                                 R"({"name": "StageList", "components": [{"type": "StageList", "stages": [
                        {"scene": "Game_1", "picture": "day"}]}]})",
                                 "stages[0].picture"},
                      BrokenCase{"UnknownField",
                                 R"({"name": "StageList", "components": [{"type": "StageList", "stages": [
                        {"scene": "Game_1", "nextScene": "Game_2"}]}]})",
                                 "nextScene"},
                      BrokenCase{"LeadsOutOfTheList",
                                 R"({"name": "StageList", "components": [{"type": "StageList", "stages": [
                        {"scene": "Game_1", "next": "Game_12", "unlocks": "Stage2"}]}]})",
                                 "not in the list"},
                      BrokenCase{"ListedTwice",
                                 R"({"name": "StageList", "components": [{"type": "StageList", "stages": [
                        {"scene": "Game_1"}, {"scene": "Game_1"}]}]})",
                                 "listed twice"},
                      BrokenCase{"Empty",
                                 R"({"name": "StageList", "components": [{"type": "StageList", "stages": []}]})",
                                 "no stage"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamburo::test
