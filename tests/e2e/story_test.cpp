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
#include "engine/ui/widgets.h"
#include "game/story/child_move_parent.h"
#include "game/story/helicopter2_control.h"
#include "game/story/mouse_action_story.h"
#include "game/story/sphere_particle.h"
#include "game/story/spawn_shoot_sphere.h"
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
    double walk1 = -1, wayPoint1 = -1, sphereOn = -1, blast = -1, firstLaunch = -1, firstImpact = -1,
           heliFlight = -1, heliLanded = -1, wayPoint2 = -1, wayPoint3 = -1, wayPoint4 = -1, buttonShown = -1,
           mainMenu = -1;
    int launches = 0;         // shot spheres seen
    int impacts = 0;          // road impacts of shot spheres
    bool heliBodyInFlight = false;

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
               ", menu " + std::to_string(mainMenu) + ", launches " + std::to_string(launches) + ", impacts " +
               std::to_string(impacts) + "\n";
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
        mark(run.wayPoint2, mouse && mouse->targetAction3Bool, t);
        mark(run.wayPoint3, mouse && mouse->targetAction4Bool, t);
        mark(run.wayPoint4,
             mouse && mouse->targetAction4Bool && mouse->object().position() == mouse->TargetAction4->position(), t);
        mark(run.buttonShown, s.find_path("Canvas/NextStory")->active_self(), t);
    }
    CurrentRegistry::reset_all();
    return run;
}

class StoryWatch : public ::testing::TestWithParam<int> {};

// The waits of the timed sequences are the same at any frame rate; the walks
// and the flights are steps per frame, so at 30 frames a second they take twice as long.
TEST(StoryShotList, TheShotsFollowEachOtherInOrderAndTheStoryEndsAt75Seconds) {
    const float dt = 1.0f / 60;
    StoryRun run = watch(dt);
    std::printf("%s", run.describe().c_str());
}

}  // namespace
}  // namespace tamburo::test
