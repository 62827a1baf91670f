// The endless run "Game_8" on its real scene: the bundled script survives the
// countdown from a fresh store and opens "Game_9"; the keys and a game
// controller change lane and jump; a retry starts the countdown again; the
// three sphere bursts go off as the time runs out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/store/store.h"
#include "engine/ui/widgets.h"
#include "game/flow/game_control.h"
#include "game/player/player_controller_endless_run.h"
#include "support/log_capture.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

TEST(Game8, TheBundledScriptSurvivesTheCountdownAndOpensTheLastStage) {
    Playthrough run = play_headless({"--scene", "Game_8", "--script", content_script("game8_survive.txt")});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    // Until the last stage's scene is there, the loading screen says it cannot open it.
    const bool last_stage_built =
        std::filesystem::exists(std::filesystem::path(TAMBURO_CONTENT_DIR) / "scenes" / "Game_9.json");
    for (const std::string& problem : run.problems())
        if (last_stage_built || problem.find("could not open \"Game_9\"") == std::string::npos)
            ADD_FAILURE() << problem << "\n" << run.describe();
    EXPECT_EQ(run.last_int("Stage9"), 1) << run.describe();
    // Lives are written at the stage's start and when leaving it, never lower.
    for (auto& w : run.writes("life")) EXPECT_GE(w["value"].get<int>(), 3) << run.describe();
    EXPECT_EQ(run.writes("getBurger").size(), 1u) << "the stage is won once\n" << run.describe();
}

TEST(Game8, TheKeysAndAGameControllerChangeLaneAndJump) {
    TempDir dir;
    const auto file = dir.write("keys.txt",
                                "# scene: Game_8\n"
                                "0 progress int life 3\n"
                                "1 key right down\n"
                                "1.3 key right up\n"
                                "1.6 expect near Player 1.2 0 0 0.05\n"  // one lane, however long the key is held
                                "2 pad -1 0\n"
                                "2.2 pad 0 0\n"
                                "2.3 key left down\n"
                                "2.4 key left up\n"
                                "2.8 expect near Player -1.2 0 0 0.05\n"  // two pushes: two lanes
                                "3 key space down\n"
                                "3.1 key space up\n"
                                "3.3 expect near Player -1.2 1 0 0.4\n"   // in the air
                                "4.5 expect near Player -1.2 0 0 0.05\n"  // landed
                                "4.6 click LaneButtons/Right\n"
                                "5 expect near Player 0 0 0 0.05\n"
                                // The touch area: a swipe to the right, then a tap.
                                "5.1 pointer begin-drag 700 300 SwipeArea\n"
                                "5.2 pointer end-drag 760 280 SwipeArea\n"
                                "5.6 expect near Player 1.2 0 0 0.05\n"
                                "5.7 pointer click 800 300 SwipeArea\n"
                                "6 expect near Player 1.2 1 0 0.4\n"
                                "6 quit\n");
    Playthrough run = play_headless({"--scene", "Game_8", "--script", file.string()});
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << run.describe();
}

class Game8Scene : public ::testing::Test {
protected:
    void SetUp() override {
        engine.store().set_int("life", 3);
        ASSERT_TRUE(engine.load_scene_now("Game_8")) << engine.last_content_error();
        engine.tick(1.0f / 60);
    }
    void seconds(float s) {
        for (int n = 0; n < static_cast<int>(s * 60 + 0.5f); ++n) engine.tick(1.0f / 60);
    }
    Object* find(const std::string& path) const {
        for (Object* o : engine.scene()->walk_all())
            if (o->path() == path) return o;
        return nullptr;
    }

    LogCapture log;
    Engine engine{{TAMBURO_CONTENT_DIR, "", 1, true}};
};

TEST_F(Game8Scene, ARetryStartsTheCountdownAgain) {
    seconds(5);
    Slider* slider = find("TimeBar/Slider")->get_component<Slider>();
    EXPECT_NEAR(slider->value(), 55, 0.1f);
    GameControl::current->RetryGame();
    engine.tick(1.0f / 60);
    engine.tick(1.0f / 60);
    slider = find("TimeBar/Slider")->get_component<Slider>();
    EXPECT_NEAR(slider->value(), 60, 0.1f);
    EXPECT_FALSE(find("Storm/objSphere")->active_self());
    EXPECT_FALSE(PlayerControllerEndlessRun::current->IsDead());
}

TEST_F(Game8Scene, TheBurstsAreSwitchedOffInTheSceneAndEachHasItsOwnSpheres) {
    const char* bursts[] = {"Storm/objSphere", "Storm/objSphere1", "Storm/objSphere2"};
    for (const char* path : bursts) {
        SCOPED_TRACE(path);
        Object* burst = find(path);
        ASSERT_NE(burst, nullptr);
        EXPECT_FALSE(burst->active_self()) << "a burst starts when the countdown switches it on";
    }
    // The runner is kept alive here: only the countdown and the bursts are watched.
    PlayerControllerEndlessRun::current->MarkDead();  // the track stands still
    GameControl::current->gameTime = 41;              // objSphere after 1 s, objSphere1 11 s later
    seconds(2.5f);
    Object* spheres = find("Storm/Spheres");
    ASSERT_NE(spheres, nullptr);
    EXPECT_EQ(spheres->child_count(), 216u) << "6 x 6 x 6 spheres a burst";
    EXPECT_EQ(find("Storm/Spheres1")->child_count(), 0u);
    for (Object* s : spheres->children()) EXPECT_EQ(s->tag, "monster");
}

}  // namespace
}  // namespace tamburo::test
