// The bounce drum of the first stage on its real scene: the bundled script
// bursts it, and its fragments land on the meadow and come to rest there (a
// pile that never rests costs every frame of the stage).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/runner/script.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "support/log_capture.h"
#include "support/playthrough.h"

namespace tamburo::test {
namespace {

TEST(BounceDrum, TheFragmentsOfItsBurstLandOnTheMeadowAndComeToRest) {
    LogCapture log;
    Engine engine{{TAMBURO_CONTENT_DIR, "", 1, true}};
    std::ifstream in(content_script("game1_bounce.txt"));
    std::stringstream text;
    text << in.rdbuf();
    Script script;
    std::string error;
    ASSERT_TRUE(parse_script(text.str(), script, error)) << error;
    ScriptPlayer player(std::move(script));
    player.before_start(engine);
    ASSERT_TRUE(engine.load_scene_now("Game_1")) << engine.last_content_error();
    engine.on_input = [&] { player.feed(engine); };
    // The script bursts the drum at about 2.5 s and ends at 5.5 s; the stage plays on.
    for (int frame = 0; frame < 12 * 60; ++frame) engine.tick(1.0f / 60);
    EXPECT_EQ(player.failed_expectations(), 0);

    Object* fragments = engine.scene()->find_path("Breaker/Fragments");
    ASSERT_NE(fragments, nullptr);
    ASSERT_EQ(fragments->child_count(), 27u) << "the drum burst into its 3 x 3 x 3 plates";
    for (Object* plate : fragments->children()) {
        const Vec3 at = plate->position();
        SCOPED_TRACE("plate at " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(at.z));
        EXPECT_TRUE(plate->get_component<Rigidbody>()->is_sleeping());
        EXPECT_GT(at.y, -0.01f) << "on the meadow, not through it";
        EXPECT_LT(at.y, 0.05f) << "lying on the ground";
    }
}

}  // namespace
}  // namespace tamburo::test
