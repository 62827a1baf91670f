// Fair play in the real stages: a Continue never sends the hero back into a
// death it cannot escape (no stage kills it again within 2 s of one, however
// many Continues in a row), the boss stage gives a new player a moment before
// its army comes and puts the army back on a Continue, and the pause opens
// over the dialog box as over play.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/enemies/boss_frog.h"
#include "game/enemies/water_frog_army.h"
#include "game/flow/game_control.h"
#include "game/names.h"
#include "game/player/player_full_controller.h"
#include "support/game_fixture.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace key = names::key;

constexpr int kFramesPerSecond = 60;

class StageFairness : public GameTest {
protected:
    // The real stage `scene` with `lives` lives and its checkpoint taken.
    PlayerFullController& open(const std::string& scene, int lives = 9) {
        store().set_int(key::life, lives);
        store().set_int(key::checkpoint, 1);
        EXPECT_TRUE(engine.load_scene_now(scene)) << engine.last_content_error();
        frames(1);
        PlayerFullController* hero = PlayerFullController::current.get();
        EXPECT_NE(hero, nullptr);
        return *hero;
    }
    // Plays until the hero dies or `seconds` pass; whether it died.
    bool play_until_dead(const PlayerFullController& hero, float seconds) {
        for (int n = 0; n < seconds * kFramesPerSecond && !hero.IsDead(); ++n) frames(1);
        return hero.IsDead();
    }
    // What a monster's touch does to the hero.
    void kill(PlayerFullController& hero) {
        Object* monster = engine.scene()->create("Monster");
        monster->tag = names::tag::monster;
        hero.object().send_collision_enter({monster, nullptr, {}, {}});
        monster->destroy();
        frames(1);
    }
    Object* panel(const char* path) { return engine.scene()->find_path(path); }
};

class ContinueIsFair : public StageFairness, public ::testing::WithParamInterface<const char*> {};

// Eight deaths in a row, each where the stage leaves the hero standing (killed
// by what comes for it, else by a touch 6 s in), each followed by a Continue.
TEST_P(ContinueIsFair, NoStageKillsTheHeroAgainWithin2sOfAContinue) {
    PlayerFullController& hero = open(GetParam());
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("continue " + std::to_string(round + 1));
        if (!play_until_dead(hero, 6)) kill(hero);
        ASSERT_TRUE(hero.IsDead());
        ASSERT_TRUE(panel("Canvas/DeathPanel/Continue")->active_in_hierarchy()) << "the stage offers Continue";
        GameControl::current->Continue();
        const int lives = store().get_int(key::life);
        for (int n = 0; n < 2 * kFramesPerSecond; ++n) {
            frames(1);
            ASSERT_FALSE(hero.IsDead()) << "killed again " << n << " frames after the continue";
        }
        EXPECT_EQ(store().get_int(key::life), lives);
    }
}

INSTANTIATE_TEST_SUITE_P(StagesWithACheckpoint, ContinueIsFair,
                         ::testing::Values("Game_1", "Game_2", "Game_3", "Game_4", "Game_5", "Game_6", "Game_7"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(StageFairness, TheBossStageGivesANewPlayerAMomentBeforeItsArmyComes) {
    PlayerFullController& hero = open("Game_4", 3);
    EXPECT_FALSE(play_until_dead(hero, 4)) << "a hero that stands still lives through its first 4 s";
}

TEST_F(StageFairness, AContinueInTheBossStagePutsTheArmyBackWhereItStartedCreeping) {
    store().set_int(key::life, 9);
    store().set_int(key::checkpoint, 1);
    ASSERT_TRUE(engine.load_scene_now("Game_4")) << engine.last_content_error();
    std::map<std::string, Vec3> start;
    for (WaterFrogArmy* frog : engine.scene()->find_components<WaterFrogArmy>())
        start[frog->object().name] = frog->object().position();
    ASSERT_EQ(start.size(), 3u);
    frames(1);
    PlayerFullController& hero = *PlayerFullController::current;
    ASSERT_TRUE(play_until_dead(hero, 10)) << "the army's rush kills a hero that stands still";
    const std::vector<WaterFrogArmy*> frogs = engine.scene()->find_components<WaterFrogArmy>();
    bool rushing = false;
    for (WaterFrogArmy* frog : frogs) rushing = rushing || frog->focus;
    EXPECT_TRUE(rushing) << "a frog was rushing when the hero fell";

    GameControl::current->Continue();
    for (WaterFrogArmy* frog : engine.scene()->find_components<WaterFrogArmy>()) {
        SCOPED_TRACE(frog->object().name);
        EXPECT_LT(distance(frog->object().position(), start[frog->object().name]), 1e-4f);
        EXPECT_FALSE(frog->focus) << "the rush is over";
    }
}

struct LeapCase {
    const char* name;
    bool fellByTheBoss;  // else another touch fells the hero while the leap order is on its way
};

void PrintTo(const LeapCase& c, std::ostream* os) { *os << c.name; }

class TheLeapAfterAContinue : public StageFairness, public ::testing::WithParamInterface<LeapCase> {};

// The hero's sparks kill "monster1 (4)" as it rushes; 1.5 s later the boss leaps.
TEST_P(TheLeapAfterAContinue, NeverFellsTheHeroWithin2sAndTheBossStillLeapsLater) {
    PlayerFullController& hero = open("Game_4");
    ASSERT_FALSE(play_until_dead(hero, 4.125f));
    hero.Attack();
    if (GetParam().fellByTheBoss) {
        ASSERT_TRUE(play_until_dead(hero, 6)) << "the leaping boss fells a hero that does not strike again";
        ASSERT_TRUE(BossFrog::current->leaping());
    } else {
        frames(kFramesPerSecond * 6 / 5);  // just before the leap order goes out
        ASSERT_FALSE(hero.IsDead());
        kill(hero);
    }
    GameControl::current->Continue();
    EXPECT_FALSE(BossFrog::current->leaping());
    bool leapt = false;
    for (int n = 0; n < 6 * kFramesPerSecond; ++n) {
        frames(1);
        if (n < 2 * kFramesPerSecond) {
            ASSERT_FALSE(hero.IsDead()) << n << " frames after the continue";
        }
        leapt = leapt || BossFrog::current->leaping();
    }
    if (!GetParam().fellByTheBoss) {
        EXPECT_TRUE(leapt) << "the leap order still goes out, later";
    }
}

INSTANTIATE_TEST_SUITE_P(Game4, TheLeapAfterAContinue,
                         ::testing::Values(LeapCase{"FellByTheLeapingBoss", true},
                                           LeapCase{"FellWhileTheLeapOrderIsOnItsWay", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the pause over the dialog box ---------------------------------------------------------

struct PauseCase {
    const char* name;
    const char* press;  // script lines that ask for the pause at 0.2 s
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PauseOverTheDialog : public ::testing::TestWithParam<PauseCase> {};

// "Game_1" opens the guide's dialog at its start.
TEST_P(PauseOverTheDialog, OpensThePausePanelAndStopsTheWorld) {
    TempDir dir;
    const auto file = dir.write("pause.txt", std::string(GetParam().press) +
                                                 "0.5 expect active Canvas/DialogPanel\n"
                                                 "0.5 expect active Canvas/PausePanel\n"
                                                 "1.0 quit\n");
    Playthrough run = play_headless({"--scene", "Game_1", "--script", file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    auto scales = run.of("timescale");
    ASSERT_FALSE(scales.empty()) << run.describe();
    EXPECT_EQ(scales.back()["value"], 0.0) << "the world stops behind the pause panel";
}

INSTANTIATE_TEST_SUITE_P(Stage, PauseOverTheDialog,
                         ::testing::Values(PauseCase{"Escape", "0.2 key escape down\n0.25 key escape up\n"},
                                           PauseCase{"PauseButton", "0.2 click Canvas/Controls/PauseButton\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamburo::test
