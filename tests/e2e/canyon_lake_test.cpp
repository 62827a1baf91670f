// The red canyon ("Game_3") and the frozen lake ("Game_6"), from content/:
// their bundled scripts finish them through the tamburo program; in the
// loaded scenes, the way that the barrel "BarrelObstacles" guards, the
// canyon's toads, the two hidden lives of the lake and the drums that
// Continue brings back.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "game/enemies/monster_frog_controller.h"
#include "game/flow/game_control.h"
#include "game/loot/barrel_check_point.h"
#include "game/player/player_full_controller.h"
#include "support/log_capture.h"
#include "support/playthrough.h"

namespace tamburo::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// --- the bundled scripts -----------------------------------------------------------------------

struct FinishCase {
    const char* script;
    const char* scene;
    const char* unlock;  // the stage that Next unlocks
    const char* next;    // the scene Next asks the loading screen for
};

void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.script; }

class CanyonLakeFinishTest : public ::testing::TestWithParam<FinishCase> {};

TEST_P(CanyonLakeFinishTest, TheScriptFinishesTheStageWithoutALossAndNextLeadsOn) {
    const FinishCase& c = GetParam();
    Playthrough run = play_headless({"--scene", c.scene, "--script", content_script(c.script)});
    ASSERT_EQ(run.exit_code, 0) << run.describe();

    ASSERT_EQ(run.writes("getBurger").size(), 1u) << "the stage is finished once\n" << run.describe();
    EXPECT_GE(run.last_int("getBurger").value_or(0), 8) << "the burgers along the trail\n" << run.describe();
    // No life lost (a barrel may drop one).
    int before = 0;
    for (const auto& life : run.writes("life")) {
        EXPECT_GE(life["value"].get<int>(), std::max(before, 3)) << "no life lost\n" << run.describe();
        before = life["value"].get<int>();
    }
    ASSERT_FALSE(run.writes("checkpoint").empty()) << run.describe();
    EXPECT_EQ(run.writes("checkpoint").front()["value"], 1) << "the checkpoint barrel was taken";
    EXPECT_EQ(run.last_int(c.unlock), 1) << run.describe();
    ASSERT_FALSE(run.writes("NameScene").empty()) << run.describe();
    EXPECT_EQ(run.writes("NameScene").back()["value"], c.next);

    const std::vector<std::string> scenes = run.scenes();
    ASSERT_GE(scenes.size(), 3u) << run.describe();
    EXPECT_EQ(scenes[0], c.scene);
    EXPECT_EQ(scenes[1], "LoadScenes");
    // A stage that is not there yet sends the loading screen back to the menu.
    Engine content({TAMBURO_CONTENT_DIR, "", 1, true});
    EXPECT_EQ(scenes[2], content.has_scene(c.next) ? c.next : "MainMenu") << run.describe();
    for (const std::string& error : run.errors())
        EXPECT_NE(error.find("could not open \"" + std::string(c.next) + "\""), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Stages, CanyonLakeFinishTest,
                         ::testing::Values(FinishCase{"game3_finish.txt", "Game_3", "Stage4", "Game_4"},
                                           FinishCase{"game6_finish.txt", "Game_6", "Stage7", "Game_7"}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(LakeContinue, TheScriptFallsAfterTheDrumContinuesWithTheDrumBackAndFinishes) {
    Playthrough run = play_headless({"--scene", "Game_6", "--script", content_script("game6_continue.txt")});
    // Its expectations: the drum broken, back after Continue, the hero beside the checkpoint barrel.
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    // A death is a write of one life fewer than the one before (a drum's dropped life is one more).
    const auto lives = run.writes("life");
    std::vector<nlohmann::json> deaths;
    for (std::size_t i = 1; i < lives.size(); ++i)
        if (lives[i]["value"].get<int>() == lives[i - 1]["value"].get<int>() - 1) deaths.push_back(lives[i]);
    ASSERT_EQ(deaths.size(), 1u) << "one fall, one life\n" << run.describe();
    const auto won = run.writes("getBurger");
    ASSERT_EQ(won.size(), 1u) << run.describe();
    const auto death = deaths.begin();
    EXPECT_LT((*death)["frame"].get<long>(), won[0]["frame"].get<long>()) << "the stage was won after the continue";
    EXPECT_EQ(run.last_int("Stage7"), 1) << run.describe();
}

// --- the loaded stages -------------------------------------------------------------------------

// One of the two stages from content/, loaded with the saved progress in memory.
class LoadedStage {
public:
    explicit LoadedStage(const std::string& name) : engine_({TAMBURO_CONTENT_DIR, "", 1, true}) {
        engine_.store().set_int("life", 3);
        load(name);
    }
    void load(const std::string& name) {
        EXPECT_TRUE(engine_.load_scene_now(name)) << engine_.last_content_error();
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_.tick(kFrame);
    }
    Object* at(const std::string& path) {
        Object* o = engine_.scene()->find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    Object& hero() { return PlayerFullController::current->object(); }
    // The hero's attack sparks reach `barrel` with the hero `dz` from it along z.
    void sparks(Object& barrel, float dz) {
        hero().set_position(barrel.position() + Vec3{2.0f, 0, dz});
        barrel.send_particle_collision(*hero().find("MagicPlayer"));
    }
    ProgressStore& store() { return engine_.store(); }
    std::optional<int> saved(const std::string& key) {
        if (!store().has_key(key)) return std::nullopt;
        return store().get_int(key);
    }

private:
    LogCapture log_;
    Engine engine_;
};

struct GuardCase {
    const char* scene;
    const char* wall;
    const char* other_barrel;  // an ordinary barrel of the stage
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.scene; }

class GuardedWayTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(GuardedWayTest, TheWallStandsUntilTheSparksStrikeBarrelObstacles) {
    const GuardCase& c = GetParam();
    LoadedStage stage(c.scene);
    Object* wall = stage.at(c.wall);
    Object* barrel = stage.at("BarrelObstacles");
    Object* other = stage.at(c.other_barrel);
    ASSERT_TRUE(wall && barrel && other && PlayerFullController::current);
    ASSERT_NE(wall->get_component<Collider>(), nullptr) << "the wall is solid";

    // Time, the hero standing against it and another barrel broken open nothing.
    stage.hero().set_position(barrel->position() + Vec3{0, -0.45f, 0.9f});
    stage.frames(120);
    EXPECT_TRUE(wall->active_self());
    stage.sparks(*other, 0.5f);
    EXPECT_FALSE(other->active_self()) << "the ordinary barrel broke";
    EXPECT_TRUE(wall->active_self());

    // Struck from 1.5 along z the barrel stands; the way opens all the same
    // (the guarded way opens whenever the sparks reach that barrel).
    stage.sparks(*barrel, 1.5f);
    EXPECT_TRUE(barrel->active_self()) << "too far along z to break";
    EXPECT_FALSE(wall->active_self());

    // From close by it breaks, and the way is open.
    wall->set_active(true);
    stage.sparks(*barrel, -1.4f);
    EXPECT_FALSE(barrel->active_self());
    EXPECT_FALSE(wall->active_self());
}

// A hero that walks up to the barrel without striking it slides along it into
// the wall: the wall only blocks. The stick still steers the hero away (a
// wall that locked the stick would leave the player stuck with no death and
// no continue), and nothing about it kills.
TEST_P(GuardedWayTest, WalkingIntoTheWallLeavesTheStickFree) {
    const GuardCase& c = GetParam();
    LoadedStage stage(c.scene);
    Object* wall = stage.at(c.wall);
    Object* barrel = stage.at("BarrelObstacles");
    PlayerFullController* hero = PlayerFullController::current.get();
    ASSERT_TRUE(wall && barrel && hero && hero->LeftJoystick);
    EXPECT_EQ(wall->tag, "Untagged") << "a barrier that only blocks carries no tag";

    // Off the barrel's middle, so that the run slides along it into the wall.
    stage.hero().set_position(barrel->position() + Vec3{0.35f, -0.45f, 1.2f});
    hero->LeftJoystick->set_input({0, 1});
    stage.frames(150);
    EXPECT_LT(stage.hero().position().z, barrel->position().z) << "the hero slid past the barrel up to the wall";
    EXPECT_FALSE(hero->fallWall) << "touching the wall left the stick locked";
    hero->LeftJoystick->set_input({0, -1});
    const float before = stage.hero().position().z;
    stage.frames(60);
    EXPECT_GT(stage.hero().position().z, before + 1.5f) << "the stick steers the hero back";
    EXPECT_EQ(stage.saved("life"), 3) << "the wall kills no one";
    EXPECT_TRUE(wall->active_self());
}

INSTANTIATE_TEST_SUITE_P(Stages, GuardedWayTest,
                         ::testing::Values(GuardCase{"Game_3", "Level/Boulders", "Barrels/TrailBarrel"},
                                           GuardCase{"Game_6", "Level/IceWall", "Barrels/BankBarrel"}),
                         [](const auto& info) { return std::string(info.param.scene); });

// --- the canyon's toads ------------------------------------------------------------------------

// The spawner's 25 toads stay on their spots, walking on the spot, until the
// sparks kill one; the template itself never shows.
TEST(CanyonToads, TheToadsGuardTheirSpotsAndDieFromTheSparks) {
    LoadedStage stage("Game_3");
    Object* toads = stage.at("Monsters/Toads");
    ASSERT_NE(toads, nullptr);
    ASSERT_EQ(toads->child_count(), 25u);
    std::vector<Vec3> spots;
    for (std::size_t i = 0; i < toads->child_count(); ++i) spots.push_back(toads->child(i)->find("Frog")->position());
    EXPECT_FALSE(stage.at("ToadTemplate")->active_in_hierarchy());

    stage.frames(600);  // ten seconds: longer than a patrol's pause
    for (std::size_t i = 0; i < spots.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_LT(distance(toads->child(i)->find("Frog")->position(), spots[i]), 1e-3f);
    }

    Object& toad = *toads->child(24)->find("Frog");  // on the mesa left of the trail
    auto* guard = toad.get_component<MonsterFrogController>();
    ASSERT_NE(guard, nullptr);
    toad.send_particle_collision(*stage.hero().find("MagicPlayer"));
    stage.frames(1);
    EXPECT_TRUE(guard->is_dead());
    stage.frames(200);
    EXPECT_FALSE(toad.active_self()) << "gone 3 s after its death";
}

// --- the lake's hidden lives -------------------------------------------------------------------

struct LifeCase {
    const char* name;
    const char* pickup;   // the pickup the hero walks into
    const char* rename;   // what it is called when it is touched; null: its own name
    int life1, life2;     // "Stage6_Life1" and "Stage6_Life2" after the touch
    bool shows1, shows2;  // whether each pickup is there on the next visit
};

TEST(LakeLives, EachPickupIsRememberedByItsNameAndReplacedOnTheNextVisit) {
    const LifeCase cases[] = {
        {"the first taken", "MouseLife_new", nullptr, 1, 0, false, true},
        {"the second taken", "MouseLife_new1", nullptr, 0, 1, true, false},
        {"a misnamed pickup", "MouseLife_new", "MouseLife_old", 0, 0, true, true},
    };
    for (const LifeCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedStage stage("Game_6");
        // The first visit shows both and registers both as still there.
        EXPECT_EQ(stage.saved("Stage6_Life1"), 0);
        EXPECT_EQ(stage.saved("Stage6_Life2"), 0);
        for (const char* path : {"MouseLife_new", "MouseLife_new1"}) EXPECT_TRUE(stage.at(path)->active_self()) << path;
        for (const char* path : {"MouseLifeTaken", "MouseLifeTaken1"})
            EXPECT_FALSE(stage.at(path)->active_self()) << path;

        Object* pickup = stage.at(c.pickup);
        ASSERT_NE(pickup, nullptr);
        if (c.rename) pickup->name = c.rename;
        stage.hero().set_position(pickup->position());
        stage.frames(60);
        EXPECT_EQ(stage.store().get_int("life"), 4) << "the hero took the life";
        EXPECT_EQ(stage.saved("Stage6_Life1"), c.life1);
        EXPECT_EQ(stage.saved("Stage6_Life2"), c.life2);

        stage.load("Game_6");
        EXPECT_EQ(stage.at("MouseLife_new")->active_self(), c.shows1);
        EXPECT_EQ(stage.at("MouseLifeTaken")->active_self(), !c.shows1);
        EXPECT_EQ(stage.at("MouseLife_new1")->active_self(), c.shows2);
        EXPECT_EQ(stage.at("MouseLifeTaken1")->active_self(), !c.shows2);
        EXPECT_EQ(stage.saved("Stage6_Life1"), c.life1) << "the second visit writes nothing";
        EXPECT_EQ(stage.saved("Stage6_Life2"), c.life2);
    }
}

// --- Continue on the lake ----------------------------------------------------------------------

TEST(LakeContinue, ContinueBringsBackTheBrokenDrumsButNotTheBrokenBarrels) {
    LoadedStage stage("Game_6");
    Object* checkpoint = stage.at("CheckPointBarrel");
    ASSERT_TRUE(checkpoint && BarrelCheckPoint::current && GameControl::current);
    BarrelCheckPoint::current->StartAction();  // the hero brushed the checkpoint barrel
    ASSERT_EQ(stage.saved("checkpoint"), 1);

    // The hero uses both drums and breaks a barrel, then falls into the lake.
    Object* drums[] = {stage.at("Drums/BankDrum"), stage.at("Drums/RockDrum")};
    for (Object* drum : drums) {
        stage.hero().set_position(drum->position() + Vec3{0, 0.6f, 0});
        stage.frames(30);
        EXPECT_FALSE(drum->active_self()) << drum->name << " broke under the hero";
    }
    Object* barrel = stage.at("Barrels/BankBarrel");
    stage.sparks(*barrel, 0.5f);
    ASSERT_FALSE(barrel->active_self());
    stage.hero().set_position({6, 0, -35});
    stage.frames(180);
    ASSERT_TRUE(PlayerFullController::current->IsDead());
    ASSERT_TRUE(stage.at("Canvas/DeathPanel")->active_self());

    GameControl::current->Continue();
    stage.frames(2);
    for (Object* drum : drums) EXPECT_TRUE(drum->active_self()) << drum->name;
    EXPECT_FALSE(barrel->active_self()) << "a broken barrel stays broken";
    EXPECT_FALSE(PlayerFullController::current->IsDead());
    const Vec3 respawn = stage.at("CheckPointBarrel/RespawnPoint")->position();
    EXPECT_LT((stage.hero().position() - respawn).length(), 0.3f);
}

}  // namespace
}  // namespace tamburo::test
