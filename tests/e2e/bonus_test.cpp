// The flower stage "GameBonus" played through the real tamburo program,
// headless: bought in the menu with five finished videos and glided through
// to the finish; and its fall zones, which close the stage in on every side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/binding.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "engine/ui/ui_script.h"
#include "engine/ui/widgets.h"
#include "game/flow/game_control.h"
#include "game/player/player_controller.h"
#include "support/log_capture.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

TEST(BonusStage, FiveVideosBuyTheFlowerStageWhichTheGlideFinishes) {
    Playthrough run = play_headless({"--script", content_script("bonus_finish.txt")}, [](ProgressStore& store) {
        store.set_float("videoReward", 5);
        store.set_int("life", 3);
        store.set_int("PlayGame", 1);
        store.set_int("checkpoint", 1);
    });
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.problems().empty()) << run.describe();
    EXPECT_EQ(run.scenes(), (std::vector<std::string>{"MainMenu", "LoadScenes", "GameBonus"})) << run.describe();

    auto saved = run.store();
    EXPECT_EQ(saved["videoReward"], 0.0) << "the five videos are spent\n" << run.describe();
    EXPECT_EQ(saved["NameScene"], "GameBonus");
    EXPECT_EQ(saved["checkpoint"], 0) << "the stage resets the saved checkpoint\n" << run.describe();

    // Reached the finish, and reported it once.
    EXPECT_GE(run.first_frame("log", "text", "FINISH collision"), 0) << run.describe();
    ASSERT_EQ(run.writes("getBurger").size(), 1u) << run.describe();
    EXPECT_GE(*run.last_int("getBurger"), 5) << "the burgers along the glide\n" << run.describe();
    EXPECT_EQ(saved["myBurger"], *run.last_int("getBurger"));
    for (const auto& w : run.writes("life"))
        EXPECT_GE(w["value"].get<int>(), 3) << "no life lost on the way\n" << run.describe();
}

// Steered off each edge of the stage from the flower: a fall zone is always
// met, and it costs exactly one life.
TEST(BonusStage, GlidingOffAnyEdgeCostsOneLife) {
    struct Edge {
        const char* name;
        const char* script;
    };
    // The stick is held from the moment the hero has the flower (about 1.1 s).
    const Edge edges[] = {
        {"left", "1.5 stick -1 0\n"},
        {"right", "1.5 stick 1 0\n"},
        {"back", "1.5 stick 0 -1\n"},
        // Down to the finish island, round the goal line on its left and off the island's far end.
        {"front", "1.5 stick 0 1\n7.5 stick -1 0\n8.3 stick 0 1\n"},
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(edge.name);
        TempDir dir;
        const auto script = dir.write("edge.txt", std::string(edge.script) + "40 quit\n");
        Playthrough run = play_headless({"--scene", "GameBonus", "--script", script.string()},
                                        [](ProgressStore& store) { store.set_int("life", 3); });
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        EXPECT_TRUE(run.problems().empty()) << run.describe();
        // Lives taken on the way count up; the one death counts down once.
        int lost = 0, last = 3;
        for (const auto& w : run.writes("life")) {
            const int now = w["value"].get<int>();
            if (now < last) lost += last - now;
            last = now;
        }
        EXPECT_EQ(lost, 1) << run.describe();
        EXPECT_TRUE(run.writes("getBurger").empty()) << "no finish\n" << run.describe();
    }
}

// The stage's buttons reach the flower hero, never an ordinary one; its jump
// button flaps the flower, and there is no attack button to press.
TEST(BonusStage, NoButtonBindsTheOrdinaryHeroJumpFlapsTheFlowerAndMenuIsTheWayOut) {
    LogCapture log;
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    ASSERT_TRUE(engine.load_scene_now("GameBonus")) << engine.last_content_error();
    for (int i = 0; i < 90; ++i) engine.tick(1 / 60.f);  // the flower is reached after about 1.1 s
    Scene& s = *engine.scene();
    for (Object* o : s.walk_all())
        for (Button* b : o->get_components<Button>())
            for (const Binding& binding : b->on_click)
                EXPECT_NE(binding.component, "PlayerFullController") << o->path();
    EXPECT_EQ(s.find("Canvas/Controls/AttackButton"), nullptr) << "hidden";
    Object* hero = s.find_path("Player");
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(s.find_path("Player/FlowerBody")->active_self());
    std::string why;
    ASSERT_TRUE(UiDriver::click(s, "Canvas/Controls/JumpButton", why)) << why;
    EXPECT_NEAR(hero->get_component<Rigidbody>()->velocity().y, 3, 1e-3f);

    // The stage-complete panel's Next leads nowhere from here: its Menu is the way out.
    GameControl::current->Finished();
    ASSERT_TRUE(UiDriver::click(s, "Canvas/StageCompletePanel/Next", why)) << why;
    for (int i = 0; i < 5; ++i) engine.tick(1 / 60.f);
    EXPECT_EQ(engine.active_scene_name(), "GameBonus");
    ASSERT_TRUE(UiDriver::click(*engine.scene(), "Canvas/StageCompletePanel/Menu", why)) << why;
    for (int i = 0; i < 5; ++i) engine.tick(1 / 60.f);
    EXPECT_EQ(engine.active_scene_name(), "MainMenu");
    EXPECT_EQ(log.errors(), 0) << log.all();
}

}  // namespace
}  // namespace tamburo::test
