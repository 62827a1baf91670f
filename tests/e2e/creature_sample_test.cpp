// The creature drivers' sample scene (content/samples/scenes/Creatures.json),
// run through the engine with its buttons clicked and its keys held the way a
// developer at the desktop would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/ui/input.h"
#include "engine/ui/raw_keys.h"
#include "engine/ui/ui_script.h"
#include "game/props/blend_shape_driver.h"
#include "support/log_capture.h"

namespace tamburo::test {
namespace {

class CreatureSample : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.load_scene_now("Creatures")) << engine.last_content_error();
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(1 / 60.f);
    }
    Scene& scene() { return *engine.scene(); }
    Object& at(const std::string& path) {
        Object* o = scene().find_path(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    void click(const std::string& path) {
        std::string why;
        ASSERT_TRUE(UiDriver::click(scene(), path, why)) << why;
    }

    LogCapture log;
    Engine engine{{std::filesystem::path(TAMBURO_CONTENT_DIR) / "samples", "", 1, true}};
};

TEST_F(CreatureSample, TheDriversAnswerTheirButtonsAndKeys) {
    EXPECT_TRUE(RawKeys::in(scene())) << "its keys would otherwise be the game's";

    // The frog: smashed, with its guts out 0.1 s later, then a skin.
    click("Canvas/Smashed");
    frames(10);
    EXPECT_EQ(scene().find_all_with_tag("Guts").size(), 1u);
    EXPECT_EQ(at("FrogStand/Frog").get_component<Animator>()->state(), "smashed");
    click("Canvas/Blue");
    EXPECT_EQ(at("FrogStand/Frog/Body").get_component<MeshRenderer>()->color, (Color{0.2f, 0.45f, 0.9f}));

    // The turtle walks, and its table turns with D.
    click("Canvas/ButtonWalk");
    frames(2);
    EXPECT_EQ(at("Turntable/Turtle").get_component<Animator>()->state(), "walk");
    engine.input().set_key("d", true);
    frames(30);
    engine.input().set_key("d", false);
    EXPECT_NEAR(at("Turntable").euler_angles().y, 20, 0.5f) << "40 degrees a second";

    // The whale swims to a buoy, its animation following its speed.
    const float whale_x = at("Sea/Whale").position().x;
    click("Canvas/WhaleLeft");
    frames(60);
    EXPECT_GT(at("Sea/Whale").position().x, whale_x + 0.5f);
    EXPECT_EQ(at("Sea/Whale").get_component<Animator>()->state(), "swim");

    // The lizard walks on the up arrow.
    const Vec3 lizard = at("Lizard").position();
    engine.input().set_key("up", true);
    frames(30);
    engine.input().set_key("up", false);
    EXPECT_GT((at("Lizard").position() - lizard).length(), 0.5f);
    EXPECT_TRUE(at("Lizard").get_component<Animation>()->is_playing("walk"));

    // The face and its eyes wear the driver's weights.
    EXPECT_EQ(at("Face").get_component<BlendShapes>()->get_weight(8), 100);
    EXPECT_EQ(at("Face/Eyes").get_component<BlendShapes>()->get_weight(0), 50);

    // The swimming turtle is on its way.
    EXPECT_LT(at("Pool/SwimTurtle").position().z, -2 + 2.6f - 1);
    EXPECT_EQ(log.errors(), 0) << log.all();
}

}  // namespace
}  // namespace tamburo::test
