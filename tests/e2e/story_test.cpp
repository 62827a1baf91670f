// The story cutscene "TamburoStory" from its scene file: the shot list in
// order at 60 and 30 frames a second, a way point that cannot be reached, the
// next-story button, the later impacts, and the bundled script that watches
// the story to the main menu through the runner.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/runner/runner.h"
#include "engine/core/current.h"
#include "engine/core/object.h"
#include "engine/engine.h"
#include "engine/scene/camera.h"
#include "engine/store/store.h"
#include "engine/ui/widgets.h"
#include "game/story/child_move_parent.h"
#include "game/story/helicopter2_control.h"
#include "game/story/mouse_action_story.h"
#include "game/story/spawn_shoot_sphere.h"
#include "game/story/sphere_particle.h"
#include "support/log_capture.h"
#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

// The shots in the order the story shows them.
const std::vector<std::string> kShots = {"Camera1", "OrbitCamera", "Camera3",    "Camera5", "MouseCamera",
                                         "Camera6", "Camera7",     "HeliCamera", "Camera8", "Camera9"};

// When each step of the story happened, in seconds of game time since the
// scene loaded (-1: never).
struct StoryRun {
    struct Shot {
        std::string camera;
        double at;
    };
    std::vector<Shot> shots;  // every change of the camera that shows
    double walk1 = -1, wayPoint1 = -1, sphereOn = -1, blast = -1, firstLaunch = -1, firstImpact = -1, heliFlight = -1,
           heliLanded = -1, wayPoint2 = -1, wayPoint3 = -1, wayPoint4 = -1, buttonShown = -1, mainMenu = -1;
    int launches = 0;  // shot spheres seen
    bool heliBodyInFlight = false;
    Vec3 heliAtEnd;  // where the helicopter is when the story ends

    std::vector<std::string> cameras() const {
        std::vector<std::string> out;
        for (const Shot& s : shots) out.push_back(s.camera);
        return out;
    }
    double shot(const std::string& camera) const {
        for (const Shot& s : shots)
            if (s.camera == camera) return s.at;
        return -1;
    }
    std::string describe() const {
        std::string out;
        for (const Shot& s : shots) out += s.camera + " at " + std::to_string(s.at) + "\n";
        out += "walk1 " + std::to_string(walk1) + ", way point 1 " + std::to_string(wayPoint1) + ", sphere on " +
               std::to_string(sphereOn) + ", blast " + std::to_string(blast) + ", first launch " +
               std::to_string(firstLaunch) + ", first impact " + std::to_string(firstImpact) + ", flight " +
               std::to_string(heliFlight) + ", landed " + std::to_string(heliLanded) + ", way points 2-4 " +
               std::to_string(wayPoint2) + " " + std::to_string(wayPoint3) + " " + std::to_string(wayPoint4) +
               ", menu " + std::to_string(mainMenu) + ", launches " + std::to_string(launches) + "\n";
        return out;
    }
};

// Watches the story frame by frame at dt until it hands over to the menu (or 80 s).
// `each_frame` runs before every frame, with the story scene.
StoryRun watch(float dt, const std::function<void(Scene&)>& each_frame = {}) {
    CurrentRegistry::reset_all();
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    EXPECT_TRUE(engine.load_scene_now("TamburoStory")) << engine.last_content_error();
    StoryRun run;
    auto mark = [](double& at, bool now, double t) {
        if (now && at < 0) at = t;
    };
    Object* lastSphere = nullptr;
    while (engine.time.time < 80) {
        Scene& s = *engine.scene();
        if (s.name() != "TamburoStory") {
            run.mainMenu = engine.time.time;
            break;
        }
        if (each_frame) each_frame(s);
        const double before = engine.time.time;
        engine.tick(dt);
        if (engine.scene()->name() != "TamburoStory") continue;
        const double t = before + dt;
        Camera* showing = Camera::showing(s);
        std::string name = showing ? showing->object().name : "(none)";
        if (run.shots.empty() || run.shots.back().camera != name) run.shots.push_back({name, t});
        MouseActionStory* mouse = MouseActionStory::current.get();
        mark(run.walk1, mouse && mouse->targetAction1Bool, t);
        mark(run.wayPoint1, run.walk1 >= 0 && mouse && !mouse->targetAction1Bool && run.wayPoint1 < 0, t);
        mark(run.sphereOn, s.find_path("BoomSphere")->active_self(), t);
        auto* sphere = s.find_path("BoomSphere")->get_component<SphereParticle>();
        mark(run.blast, sphere && sphere->throwing(), t);
        SpawnShootSphere* launcher = SpawnShootSphere::current.get();
        if (launcher && launcher->newest() && launcher->newest() != lastSphere) {
            lastSphere = launcher->newest();
            ++run.launches;
            mark(run.firstLaunch, true, t);
        }
        mark(run.firstImpact, !ChildMoveParent::aftermath_pending(), t);
        Helicopter2Control* heli = Helicopter2Control::current.get();
        mark(run.heliFlight, heli && heli->flying(), t);
        if (heli && heli->flying() && heli->object().get_component<Rigidbody>()) run.heliBodyInFlight = true;
        mark(run.heliLanded, heli && run.heliFlight >= 0 && !heli->flying(), t);
        if (heli) run.heliAtEnd = heli->object().position();
        mark(run.wayPoint2, mouse && mouse->targetAction3Bool, t);
        mark(run.wayPoint3, mouse && mouse->targetAction4Bool, t);
        mark(run.wayPoint4,
             mouse && mouse->targetAction4Bool && mouse->object().position() == mouse->TargetAction4->position(), t);
        mark(run.buttonShown, s.find_path("Canvas/NextStory")->active_self(), t);
    }
    CurrentRegistry::reset_all();
    return run;
}

constexpr double kFrame60 = 1.0 / 60, kFrame30 = 1.0 / 30;

TEST(StoryShotList, TheShotsAndTheirTimingAt60And30FramesASecond) {
    const StoryRun fast = watch(static_cast<float>(kFrame60));
    const StoryRun slow = watch(static_cast<float>(kFrame30));
    for (const auto* run : {&fast, &slow}) {
        const double frame = run == &fast ? kFrame60 : kFrame30;
        const double slack = frame + 1e-3;
        SCOPED_TRACE(run == &fast ? "60 frames a second" : "30 frames a second");
        // Camera1, the orbit camera and camera3 show in turn; every later camera
        // switches itself on at its shot.
        ASSERT_EQ(run->cameras(), kShots) << run->describe();
        EXPECT_NEAR(run->shots.front().at, frame, 1e-6) << "Camera1 shows from the first frame";
        // The waits of the timed sequences.
        EXPECT_NEAR(run->buttonShown, 5, slack) << run->describe();
        EXPECT_NEAR(run->shot("OrbitCamera"), run->wayPoint1, slack) << run->describe();
        EXPECT_NEAR(run->shot("Camera3"), run->wayPoint1 + 12.5, slack) << run->describe();
        EXPECT_NEAR(run->sphereOn, run->wayPoint1 + 19.5, slack) << run->describe();
        EXPECT_NEAR(run->shot("Camera5"), run->wayPoint1 + 21.5, slack) << run->describe();
        EXPECT_GT(run->blast, run->shot("Camera5")) << "camera5 shows the blast\n" << run->describe();
        EXPECT_NEAR(run->shot("MouseCamera"), run->blast + 3, slack) << run->describe();
        EXPECT_NEAR(run->firstLaunch, run->blast + 5, slack) << run->describe();
        EXPECT_NEAR(run->shot("Camera6"), run->firstImpact, slack) << run->describe();
        EXPECT_NEAR(run->shot("Camera7"), run->shot("Camera6") + 3, slack) << run->describe();
        EXPECT_NEAR(run->shot("HeliCamera"), run->shot("Camera7") + 3, slack) << run->describe();
        EXPECT_NEAR(run->heliFlight, run->shot("HeliCamera"), slack) << run->describe();
        EXPECT_NEAR(run->shot("Camera8"), run->heliLanded, slack) << run->describe();
        EXPECT_NEAR(run->shot("Camera9"), run->wayPoint2, slack) << run->describe();
        EXPECT_FALSE(run->heliBodyInFlight) << "the helicopter flies without gravity";
        // The whole story is seen before the timer ends it.
        EXPECT_GT(run->wayPoint4, run->wayPoint3);
        EXPECT_LT(run->wayPoint4, 75) << run->describe();
        EXPECT_NEAR(run->mainMenu, 75, slack) << run->describe();
        // One launch loop, a sphere every 3 s to the end: the falling sphere touched the road once.
        EXPECT_EQ(run->launches, static_cast<int>((75 - run->firstLaunch) / 3) + 1) << run->describe();
        // Resting on the grass (its frozen rotation keeps the slight nose-down of its flight).
        EXPECT_NEAR(run->heliAtEnd.y, 0, 0.5f) << "the helicopter dropped onto the grass and rests there";
    }
    // The flight of Camera1 (from 3 s to 3 s before the walk), walk 1 and the
    // helicopter's flight are steps per frame: twice as long at half the rate.
    const double flight60 = fast.walk1 - 6, flight30 = slow.walk1 - 6;
    EXPECT_NEAR(flight30, 2 * flight60, 2 * kFrame30) << fast.describe() << slow.describe();
    EXPECT_NEAR(slow.wayPoint1 - slow.walk1, 2 * (fast.wayPoint1 - fast.walk1), 2 * kFrame30);
    EXPECT_NEAR(slow.heliLanded - slow.heliFlight, 2 * (fast.heliLanded - fast.heliFlight), 2 * kFrame30);
}

TEST(StoryShotList, ASecondShowingInOneRunPlaysTheWholeStoryAgain) {
    // The once-only guard of the first impact is class-wide; the scene's start sets it again.
    const StoryRun first = watch(static_cast<float>(kFrame60));
    const StoryRun second = watch(static_cast<float>(kFrame60));
    EXPECT_EQ(first.cameras(), kShots);
    EXPECT_EQ(second.cameras(), kShots) << "the cage, the helicopter and the last walks come again\n"
                                        << second.describe();
}

TEST(StoryShotList, AWayPointThatCannotBeReachedLeavesOnlyTheTimer) {
    // Way point 1 runs away faster than the mouse walks.
    const StoryRun run = watch(static_cast<float>(kFrame60), [](Scene& s) {
        Object* point = s.find_path("WayPoints/WayPoint1");
        point->set_position(point->position() + Vec3(-0.5f, 0, 0));
    });
    EXPECT_GE(run.walk1, 0) << run.describe();
    EXPECT_LT(run.wayPoint1, 0) << run.describe();
    EXPECT_EQ(run.cameras(), std::vector<std::string>{"Camera1"}) << run.describe();
    EXPECT_LT(run.sphereOn, 0);
    EXPECT_EQ(run.launches, 0);
    EXPECT_NEAR(run.mainMenu, 75, kFrame60 + 1e-3) << run.describe();
}

TEST(StoryShotList, TheNextStoryButtonIsHiddenFor5SecondsThenEndsTheStory) {
    bool clicked = false;
    const StoryRun run = watch(static_cast<float>(kFrame60), [&](Scene& s) {
        Object* button = s.find_path("Canvas/NextStory");
        const double t = s.engine().time.time_since_level_load;
        // Before the first frame nothing has started yet.
        if (t > 0 && t < 4.95) {
            EXPECT_FALSE(button->active_self()) << "at " << t;
        }
        if (t > 6 && !clicked) {
            clicked = true;
            button->get_component<Button>()->click();
        }
    });
    EXPECT_NEAR(run.buttonShown, 5, kFrame60 + 1e-3) << run.describe();
    EXPECT_NEAR(run.mainMenu, 6, 2 * kFrame60) << "the click loads the menu at the end of its frame";
}

// The bundled script, through the runner, from a fresh installation (so the
// story opens by itself); the hand-overs are read from the engine's showing camera.
TEST(StoryWatchScript, TheStoryIsWatchedToTheMainMenuWithItsShotsInOrder) {
    TempDir dir("tamburo-story");
    LogCapture log;
    std::vector<std::string> shots, scenes;
    RunOptions o;
    o.headless = true;
    o.content_dir = TAMBURO_CONTENT_DIR;
    o.data_dir = (dir / "data").string();
    o.script_file = content_script("story_watch.txt");
    o.after_frame = [&](Engine& e) {
        if (scenes.empty() || scenes.back() != e.active_scene_name()) scenes.push_back(e.active_scene_name());
        if (e.active_scene_name() != "TamburoStory") return true;
        Camera* showing = Camera::showing(*e.scene());
        if (showing && (shots.empty() || shots.back() != showing->object().name))
            shots.push_back(showing->object().name);
        return true;
    };
    CurrentRegistry::reset_all();
    ASSERT_EQ(run_headless(o), kExitOk) << log.all();
    CurrentRegistry::reset_all();
    EXPECT_EQ(scenes, (std::vector<std::string>{"TamburoStory", "MainMenu"})) << log.all();
    EXPECT_EQ(shots, kShots);
    EXPECT_EQ(log.count("Start audio"), 1) << log.all();
    EXPECT_EQ(log.errors(), 0) << log.all();
    EXPECT_EQ(log.count("warning"), 0) << log.all();
}

// The first start of an installation opens the story; later starts, and any
// start with --scene, open what they always did.
TEST(OpeningScene, TheFirstStartOpensTheStoryLaterStartsTheMenuAndSceneOverridesBoth) {
    struct Case {
        const char* name;
        bool menu_seen;
        std::vector<std::string> args;
        const char* first;
    };
    const Case cases[] = {
        {"fresh installation", false, {}, "TamburoStory"},
        {"the menu has opened before", true, {}, "MainMenu"},
        {"--scene on a fresh installation", false, {"--scene", "Game_1"}, "Game_1"},
        {"--scene MainMenu on a fresh installation", false, {"--scene", "MainMenu"}, "MainMenu"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--frames", "3"});
        Playthrough run = play_headless(args, [&](ProgressStore& store) {
            if (c.menu_seen) store.set_int("PlayGame", 1);
        });
        ASSERT_EQ(run.exit_code, 0) << c.name << "\n" << run.describe();
        ASSERT_FALSE(run.scenes().empty()) << c.name;
        EXPECT_EQ(run.scenes().front(), c.first) << c.name;
    }
}

}  // namespace
}  // namespace tamburo::test
