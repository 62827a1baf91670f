// The ordinary stages "Game_2" (the autumn canyon) and "Game_5" (the frozen
// pass): won start to finish by their bundled scripts through the real tamburo
// program, opened from the level select once unlocked, and their hidden lives
// remembered per installation, on the real scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/store/store.h"
#include "game/names.h"
#include "support/game_fixture.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace key = names::key;

// The info lines that name a killed enemy.
std::vector<std::string> kills(const Playthrough& run) {
    // Keeps every matching line in log order and drops none. The caller compares the whole list,
    // so an extra kill, a missing one or a changed order shows up. An event without a text reads
    // as an empty string and is passed over.
    std::vector<std::string> out;
    for (auto& e : run.of("log")) {
        const std::string text = e.value("text", "");
        if (text.find(" is killed by the hero's attack") != std::string::npos) out.push_back(text);
    }
    return out;
}

// --- won start to finish -----------------------------------------------------------------

struct FinishCase {
    // Given to the program as its start scene, and also the first entry expected in the list of
    // scenes visited.
    const char* scene;
    const char* script;
    // Checked only as the value stored under NameScene: the run is expected to end in the loading
    // scene, so this stage itself is never among the scenes visited.
    const char* next;      // the scene Next leads to
    const char* unlocked;  // the key Next sets
    // A lower bound, so the route may pick up more without failing; for Game_2, 12 or 15 pass and
    // 11 fails.
    int min_burgers;       // burgers eaten on the way at the least
    // The exact log lines in the order of the kills, not a minimum: one more frog killed on the
    // way fails the case too.
    std::vector<std::string> killed;
};

// GoogleTest finds this by argument lookup and prints the scene name for the parameter, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.scene; }

class StageFinishTest : public ::testing::TestWithParam<FinishCase> {};

// Plays the stage once and then judges it only from the recorded events: store writes, log lines
// and scenes. Where a write is picked by index, its count is asserted first, so a missing write
// ends the test with the run's description and not with an access past the end.
TEST_P(StageFinishTest, TheBundledScriptWinsTheStageWithoutALossAndNextUnlocksTheNextStage) {
    const FinishCase& c = GetParam();
    Playthrough run = play_headless({"--scene", c.scene, "--script", content_script(c.script)});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << run.describe();

    // The checkpoint is taken on the way, before the stage is won, once.
    auto checkpoint = run.writes(key::checkpoint);
    ASSERT_EQ(checkpoint.size(), 2u) << "taken, then cleared by Next\n" << run.describe();
    EXPECT_EQ(checkpoint[0]["value"], 1);
    EXPECT_EQ(checkpoint[1]["value"], 0);

    // The burger count is stored at the finish, so this one write serves both as the sign of the
    // win and as the number eaten.
    auto got = run.writes(key::getBurger);
    ASSERT_EQ(got.size(), 1u) << "the stage is finished exactly once\n" << run.describe();
    const int eaten = got[0]["value"].get<int>();
    EXPECT_GE(eaten, c.min_burgers) << run.describe();
    // Next clears the checkpoint later under the same key, but the first write is the taking of
    // it, so comparing first frames gives the right order. The comparison is strict: both in one
    // frame would fail.
    EXPECT_LT(run.first_frame("store", "key", key::checkpoint), run.first_frame("store", "key", key::getBurger));

    // Only the script's progress line wrote the lives: no life was lost or won.
    auto lives = run.writes(key::life);
    ASSERT_EQ(lives.size(), 1u) << run.describe();
    // Frame 0 is where the script's progress line runs. A write that carries no frame reads as -1
    // and fails here, so it can't pass for frame 0.
    EXPECT_EQ(lives[0].value("frame", -1L), 0);
    EXPECT_EQ(kills(run), c.killed) << run.describe();

    auto unlocked = run.writes(c.unlocked);
    ASSERT_EQ(unlocked.size(), 1u) << run.describe();
    EXPECT_EQ(unlocked[0]["value"], 1);
    auto next = run.writes(key::NameScene);
    ASSERT_EQ(next.size(), 2u) << "the script's own, then Next's\n" << run.describe();
    // Index 0 is what the script stored to begin with; only the second write shows where Next
    // leads.
    EXPECT_EQ(next[1]["value"], c.next);
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{c.scene, names::scene::LoadScenes})) << run.describe();
}

INSTANTIATE_TEST_SUITE_P(Stages, StageFinishTest,
                         ::testing::Values(FinishCase{"Game_2",
                                                      "game2_finish.txt",
                                                      "Game_3",
                                                      "Stage3",
                                                      12,
                                                      {}},  // the frogs patrol beside the path: the run passes them
                                           FinishCase{"Game_5",
                                                      "game5_finish.txt",
                                                      "Game_6",
                                                      "Stage6",
                                                      10,
                                                      {"Monsters/Frog2/Frog is killed by the hero's attack"}}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(StageContinue, AFallPastTheCheckpointOfStage2CostsOneLifeAndContinueResumesBesideTheBarrel) {
    Playthrough run = play_headless({"--scene", "Game_2", "--script", content_script("game2_continue.txt")});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << "Continue was there to press\n" << run.describe();
    auto lives = run.writes(key::life);
    ASSERT_EQ(lives.size(), 2u) << "the script's progress line, then one death\n" << run.describe();
    // The stored value is the number of lives left after the fall, not the number lost.
    EXPECT_EQ(lives[1]["value"], 2);
    // The fall must come later than the checkpoint, or Continue would have no checkpoint to resume
    // from.
    EXPECT_LT(run.first_frame("store", "key", key::checkpoint), lives[1].value("frame", -1L));
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"Game_2"})) << "no reload\n" << run.describe();
}

// --- the level select ----------------------------------------------------------------------

struct SelectCase {
    // Used twice: the script expects this scene at 5 seconds, and the list of visited scenes must
    // end with it.
    const char* scene;
    const char* key;     // its unlock key
    const char* button;  // its picture's button on the level board
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.scene; }

class LevelSelectTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(LevelSelectTest, TheUnlockedStageOpensFromTheLevelBoardThroughTheLoadingScreen) {
    const SelectCase& c = GetParam();
    TempDir dir("tamburo-select");
    // Each line is a time in seconds and a command. For Game_2 the third line becomes "0 progress
    // int Stage2 1", which unlocks the stage before the menu is used. The first literal is wrapped
    // in std::string because two character pointers can't be joined with +. At 5.0 the expectation
    // stands before quit, so that the scene is checked while the program still runs.
    dir.write("select.txt", std::string("0 progress int PlayGame 1\n"
                                        "0 progress int life 3\n"
                                        "0 progress int ") +
                                c.key + " 1\n" +
                                "0.5 click Canvas/MainBoard/LoadButton\n"
                                "2.0 click " +
                                c.button +
                                "\n"
                                "5.0 expect scene " +
                                c.scene +
                                "\n"
                                "5.0 quit\n");
    Playthrough run = play_headless({"--scene", "MainMenu", "--script", (dir / "select.txt").string()});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << run.describe();
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"MainMenu", "LoadScenes", c.scene})) << run.describe();
    // A stage opened from the board starts from its beginning, so the store must hold no taken
    // checkpoint after the run.
    EXPECT_EQ(run.store()[key::checkpoint], 0);
}

INSTANTIATE_TEST_SUITE_P(Stages, LevelSelectTest,
                         ::testing::Values(SelectCase{"Game_2", "Stage2", "Canvas/LevelBoard/Stages/Stage2"},
                                           SelectCase{"Game_5", "Stage5", "Canvas/LevelBoard/Stages/Stage5"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// --- the hidden lives ------------------------------------------------------------------------

struct HiddenLifeCase {
    const char* scene;
    // Holds 0 once the stage has been visited and 1 once the life is taken; before the first visit
    // the key is not there.
    const char* key;
    const char* script;  // the bundled walk to the pickup
};

void PrintTo(const HiddenLifeCase& c, std::ostream* os) { *os << c.scene; }

// Shared by the two suites below, so the scripted walk and the in-engine test cover the same
// stages and keys.
const auto kHiddenLives = ::testing::Values(HiddenLifeCase{"Game_2", "Stage2_Life1", "game2_hidden_life.txt"},
                                            HiddenLifeCase{"Game_5", "Stage5_Life1", "game5_hidden_life.txt"});

class HiddenLifeWalkTest : public ::testing::TestWithParam<HiddenLifeCase> {};

TEST_P(HiddenLifeWalkTest, TheBundledWalkTakesTheHiddenLifeOnceForGood) {
    const HiddenLifeCase& c = GetParam();
    TempDir dir("tamburo-life");
    // Both runs use this one data directory, which is how the second finds what the first stored.
    // With a fresh directory the second walk would be a first visit again and win the life anew.
    PlaySetup setup{.data_dir = dir.path()};
    const std::vector<std::string> args = {"--scene", c.scene, "--script", content_script(c.script)};
    Playthrough first = play_headless(args, setup);
    ASSERT_EQ(first.exit_code, 0) << first.describe();
    EXPECT_TRUE(first.problems().empty()) << first.describe();
    auto states = first.writes(c.key);
    ASSERT_EQ(states.size(), 2u) << first.describe();
    EXPECT_EQ(states[0]["value"], 0) << "the first visit is remembered";
    EXPECT_EQ(states[1]["value"], 1) << "then the life is taken";
    EXPECT_EQ(first.last_int(key::life), 4) << first.describe();

    // The same walk again: the ledge holds the empty stand, nothing is written, no life is won,
    // and the script's own expectations of a taken life still hold.
    Playthrough second = play_headless(args, setup);
    ASSERT_EQ(second.exit_code, 0) << second.describe();
    EXPECT_TRUE(second.writes(c.key).empty()) << second.describe();
    EXPECT_FALSE(second.last_int(key::life)) << second.describe();
    // This run wrote no lives, so the 4 is what the first run left in the store.
    EXPECT_EQ(second.store()[key::life], 4);
}

INSTANTIATE_TEST_SUITE_P(Stages, HiddenLifeWalkTest, kHiddenLives,
                         [](const auto& info) { return std::string(info.param.scene); });

// The real stage, played through the engine: the hero is put on the pickup.
class StageHiddenLifeTest : public GameTest, public ::testing::WithParamInterface<HiddenLifeCase> {
protected:
    // Starting from 3 makes one life won read as 4 in the tests below.
    void SetUp() override { store().set_int(key::life, 3); }

    // Loads the scene afresh while the store stays as it was, so a second call acts as a later
    // visit. The single frame lets the stage's objects run once before a test looks at the key and
    // at which object is shown.
    void visit() {
        ASSERT_TRUE(engine.load_scene_now(GetParam().scene)) << engine.last_content_error();
        frames(1);
    }
    // Looks in the current scene at every call, so no test holds on to an object across a visit(),
    // which replaces the scene.
    Object* find(const char* name) { return engine.scene()->find(name); }
    // False for a missing object as well as for an inactive one. A test that needs the object to
    // be gone checks find() for null instead.
    bool active(const char* name) {
        Object* o = find(name);
        return o && o->active_in_hierarchy();
    }
    // The hero stands on the pickup for a second: the life is added half a second after the touch.
    void step_on_the_pickup() {
        Object* pickup = find(names::object::MouseLife_new);
        // One test renames the pickup to this before stepping on it, so the helper has to know
        // both names.
        if (!pickup) pickup = find("MouseLife_old");
        ASSERT_NE(pickup, nullptr);
        find("Player")->set_position(pickup->position() + Vec3{0, 0.05f, 0});
        frames(60);
    }
};

TEST_P(StageHiddenLifeTest, TheFirstVisitRemembersItTakingItRecordsItAndGivesALifeLaterVisitsShowTheStand) {
    const char* k = GetParam().key;
    visit();
    ASSERT_TRUE(store().has_key(k)) << "the first visit is remembered";
    EXPECT_EQ(store().get_int(k), 0);
    EXPECT_TRUE(active("MouseLife_new"));
    EXPECT_FALSE(active("MouseLifeTaken"));

    step_on_the_pickup();
    EXPECT_EQ(store().get_int(k), 1);
    EXPECT_EQ(store().get_int(key::life), 4);
    EXPECT_EQ(find("MouseLife_new"), nullptr) << "the pickup is gone";

    // The next visit: the empty stand, and standing there gives nothing.
    visit();
    EXPECT_FALSE(active("MouseLife_new"));
    EXPECT_TRUE(active("MouseLifeTaken"));
    // The stand is used as the target here because step_on_the_pickup() looks only for the
    // pickup's two names. The second of waiting is the same as when the life was won, long enough
    // for one to be added if it were going to be.
    find("Player")->set_position(find("MouseLifeTaken")->position() + Vec3{0, 0.05f, 0});
    frames(60);
    EXPECT_EQ(store().get_int(k), 1);
    EXPECT_EQ(store().get_int(key::life), 4);
    EXPECT_EQ(log.errors(), 0) << log.all();
}

TEST_P(StageHiddenLifeTest, AMisnamedPickupRecordsNothingAndComesBackOnTheNextVisit) {
    const char* k = GetParam().key;
    visit();
    // Renamed after the visit has stored 0 and before the hero touches it. The outcome separates
    // two effects of the touch: recording depends on the object's name, giving the life does not.
    find("MouseLife_new")->name = "MouseLife_old";
    step_on_the_pickup();
    EXPECT_EQ(store().get_int(k), 0) << "nothing recorded";
    EXPECT_EQ(store().get_int(key::life), 4) << "the life itself is still given";

    // The key still holds 0, so this visit shows the pickup and not the stand, just as if nothing
    // had been taken.
    visit();
    EXPECT_TRUE(active("MouseLife_new")) << "there again";
    EXPECT_FALSE(active("MouseLifeTaken"));
}

INSTANTIATE_TEST_SUITE_P(Stages, StageHiddenLifeTest, kHiddenLives,
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace tamburo::test
