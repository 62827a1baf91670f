// The 3D pass, checked by the colours of a few pixels of small known scenes.
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh_renderer.h"
#include "render_fixture.h"

namespace tamburo::test {
namespace {

// The sky and the red differ widely in every channel (51, 102, 204 against 255, 0, 0), so a slack
// of 2 cannot take one for the other.
const Color kSky{0.2f, 0.4f, 0.8f, 1};
const Color kRed{1, 0, 0, 1};
// Derived from kSky, so it has to stay below it: the globals of one file are initialised in the
// order they are defined.
const Rgb kSkyRgb = rgb_of(kSky);
const Rgb kRedRgb{255, 0, 0};

// With the camera 5 units behind the origin, a unit at the origin's depth spans
// about 31 pixels (60 degrees of view over 180 lines); a unit cube's near face, 35.
constexpr int kMidX = RenderTest::kWidth / 2, kMidY = RenderTest::kHeight / 2;

// A test fills `scene`, calls draw(), then reads the picture through pixel() and the counts
// through renderer.stats(), so a change to the scene needs another draw() before it can be
// checked. Rows count from the top: kMidY - 12 lies above the middle.
class SceneRenderTest : public RenderTest {};

TEST_F(SceneRenderTest, RedCubeSitsInTheMiddleOfTheSky) {
    add_camera({0, 0, -5}, kSky);
    add_mesh("Cube", "cube", {0, 0, 0}, kRed);
    draw();
    EXPECT_PRED3(near, pixel(kMidX, kMidY), kRedRgb, 2);
    // Its near face is 0.5 units from its centre: about 17 pixels on the screen.
    for (auto [dx, dy] : {std::pair{12, 0}, {-12, 0}, {0, 12}, {0, -12}})
        EXPECT_PRED3(near, pixel(kMidX + dx, kMidY + dy), kRedRgb, 2) << dx << "," << dy;
    // 24 pixels is past the near face's half width of 17, so together with the checks at 12 these
    // bound the cube's size on all four sides.
    for (auto [dx, dy] : {std::pair{24, 0}, {-24, 0}, {0, 24}, {0, -24}})
        EXPECT_PRED3(near, pixel(kMidX + dx, kMidY + dy), kSkyRgb, 2) << dx << "," << dy;
    EXPECT_PRED3(near, pixel(0, 0), kSkyRgb, 2);
    EXPECT_PRED3(near, pixel(kWidth - 1, kHeight - 1), kSkyRgb, 2);
    EXPECT_TRUE(renderer.stats().camera);
    EXPECT_EQ(renderer.stats().objects, 1);
}

TEST_F(SceneRenderTest, RightOfTheCameraIsRightOnTheScreen) {
    add_camera({0, 0, -5}, kSky);
    add_mesh("Cube", "cube", {1.5f, 0, 0}, kRed);
    draw();
    // 1.5 units at 31 pixels each make 47 pixels. The mirrored point must be sky, which catches a
    // picture flipped left to right.
    EXPECT_PRED3(near, pixel(kMidX + 47, kMidY), kRedRgb, 2);
    EXPECT_PRED3(near, pixel(kMidX - 47, kMidY), kSkyRgb, 2);
}

TEST_F(SceneRenderTest, EveryPrimitiveShowsWhereItStands) {
    for (const char* mesh : {"cube", "sphere", "capsule", "cylinder"}) {
        SCOPED_TRACE(mesh);
        // A new scene for each shape, so that they do not pile up; `scene` has to point at it
        // before anything is added.
        scene = &engine.start_empty_scene();
        add_camera({0, 0, -5}, kSky);
        add_mesh("Thing", mesh, {0, 0, 0}, kRed);
        draw();
        EXPECT_PRED3(near, pixel(kMidX, kMidY), kRedRgb, 2);
        // Half a unit is about 16 pixels. A shape 2 units tall would reach about 31 and turn this
        // pixel red.
        EXPECT_PRED3(near, pixel(kMidX, kMidY - 30), kSkyRgb, 2);  // all are 1 tall
    }
    // The plane is a 10 x 10 floor, seen here from above.
    scene = &engine.start_empty_scene();
    // Pitched 90 degrees to look straight down. From 20 units up a unit spans about 8 pixels, so
    // the floor ends about 39 pixels from the middle, well short of the corner.
    add_camera({0, 20, 0}, kSky)->set_euler_angles({90, 0, 0});
    add_mesh("Floor", "plane", {0, 0, 0}, kRed);
    draw();
    EXPECT_PRED3(near, pixel(kMidX, kMidY), kRedRgb, 2);
    EXPECT_PRED3(near, pixel(2, 2), kSkyRgb, 2);  // beyond its edges
}

TEST_F(SceneRenderTest, PartsOfAModelFollowTheirParent) {
    add_camera({0, 0, -5}, kSky);
    Object* model = scene->create("Model");
    add_mesh("Part", "cube", {0, 0, 0}, kRed, true, model);
    // Moved after the part was attached, so the part's place must follow from its parent when it
    // is drawn. A part left behind would redden the middle.
    model->set_position({2, 0, 0});
    draw();
    EXPECT_PRED3(near, pixel(kMidX, kMidY), kSkyRgb, 2);
    EXPECT_PRED3(near, pixel(kMidX + 62, kMidY), kRedRgb, 2);
}

TEST_F(SceneRenderTest, HiddenOrSwitchedOffRenderersAreNotDrawn) {
    enum class Off { hidden, disabled, inactive, parent_inactive };
    for (Off off : {Off::hidden, Off::disabled, Off::inactive, Off::parent_inactive}) {
        SCOPED_TRACE(static_cast<int>(off));
        scene = &engine.start_empty_scene();
        add_camera({0, 0, -5}, kSky);
        Object* parent = scene->create("Parent");
        Object* cube = add_mesh("Cube", "cube", {0, 0, 0}, kRed, true, parent);
        if (off == Off::hidden) cube->get_component<MeshRenderer>()->visible = false;
        if (off == Off::disabled) cube->get_component<MeshRenderer>()->set_enabled(false);
        if (off == Off::inactive) cube->set_active(false);
        // The cube itself stays active here; it has to drop out because of its parent.
        if (off == Off::parent_inactive) parent->set_active(false);
        draw();
        EXPECT_PRED3(near, pixel(kMidX, kMidY), kSkyRgb, 2);
        EXPECT_EQ(renderer.stats().objects, 0);
    }
}

TEST_F(SceneRenderTest, SeeThroughColoursMixWithWhatIsBehind) {
    add_camera({0, 0, -5}, kSky);
    add_mesh("Glass", "cube", {0, 0, 0}, {1, 0, 0, 0.5f});
    draw();
    // Half red over the sky gives 153, 51, 102. Were the cube's back face blended in as well, red
    // would weigh three quarters and read 204.
    EXPECT_PRED3(near, pixel(kMidX, kMidY), (Rgb{(255 + kSkyRgb.r) / 2, kSkyRgb.g / 2, kSkyRgb.b / 2}), 3);
}

TEST_F(SceneRenderTest, NearerThingsHideFartherOnes) {
    add_camera({0, 0, -5}, kSky);
    add_mesh("Far", "cube", {0, 0, 2}, {0, 0, 1, 1});
    add_mesh("Near", "cube", {0, 0, 0}, kRed);
    draw();
    EXPECT_PRED3(near, pixel(kMidX, kMidY), kRedRgb, 2);
}

TEST_F(SceneRenderTest, LightFallsFromAbove) {
    add_camera({0, 0, -5}, kSky);
    add_mesh("Ball", "sphere", {0, 0, 0}, {1, 1, 1, 1}, /*unlit*/ false);
    draw();
    const Rgb top = pixel(kMidX, kMidY - 12), bottom = pixel(kMidX, kMidY + 12);
    EXPECT_GT(top.r, bottom.r + 40) << top << " " << bottom;
    // Lit, not blown out, not black.
    const Rgb middle = pixel(kMidX, kMidY);
    EXPECT_GT(middle.r, 120);
    EXPECT_LT(middle.r, 255);
}

TEST_F(SceneRenderTest, TheLiveCameraOfHighestPriorityShows) {
    // Both cameras stand in the same place and see no objects, so the background colour alone
    // tells which one was used.
    Object* low = add_camera({0, 0, -5}, {0, 1, 0, 1});
    Object* high = add_camera({0, 0, -5}, {0, 0, 1, 1});
    high->get_component<Camera>()->priority = 5;
    draw();
    EXPECT_PRED3(near, pixel(0, 0), (Rgb{0, 0, 255}), 2);
    high->set_active(false);
    draw();
    EXPECT_PRED3(near, pixel(0, 0), (Rgb{0, 255, 0}), 2);
    low->get_component<Camera>()->set_enabled(false);
    draw();
    EXPECT_FALSE(renderer.stats().camera);
    // The two draws before this one found a live camera, so the single message comes from the
    // last.
    EXPECT_EQ(log.count("has no live camera"), 1) << log.all();
}

TEST_F(SceneRenderTest, AlikeObjectsShareOneInstancedDraw) {
    add_camera({0, 5, -30}, kSky);
    for (int i = 0; i < 1000; ++i)
        add_mesh("Sphere", "sphere", {static_cast<float>(i % 40) - 20, static_cast<float>(i / 40) * 0.4f, 0},
                 {0.9f, 0.2f, 0.2f, 1}, false);
    draw();
    EXPECT_EQ(renderer.stats().objects, 1000);
    EXPECT_EQ(renderer.stats().scene_draw_calls, 1);
    // Ten cubes of one mesh add one draw call to the spheres' one, not ten.
    for (int i = 0; i < 10; ++i) add_mesh("Cube", "cube", {static_cast<float>(i), 3, 0}, kRed);
    draw();
    EXPECT_EQ(renderer.stats().scene_draw_calls, 2);
}

TEST_F(SceneRenderTest, ThingsOutOfViewAreSkipped) {
    add_camera({0, 0, -5}, kSky);
    add_mesh("Behind", "cube", {0, 0, -20}, kRed);
    add_mesh("FarLeft", "cube", {-200, 0, 0}, kRed);
    add_mesh("InView", "cube", {0, 0, 0}, kRed);
    draw();
    EXPECT_EQ(renderer.stats().objects, 1);
}

TEST_F(SceneRenderTest, ParticlesShowAsRoundDotsFacingTheCamera) {
    add_camera({0, 0, -5}, kSky);
    Object* emitter = scene->create("Sparks");
    auto* ps = emitter->add_component<ParticleSystem>();
    // Without speed the particle stays at the emitter, and its long life keeps it there until the
    // draw.
    ps->speed = 0;
    ps->lifetime = 100;
    ps->size = 1;
    ps->color = {0.2f, 0.8f, 0.2f, 1};
    ps->emit(1);
    draw();
    const Rgb centre = pixel(kMidX, kMidY);
    EXPECT_GT(centre.g, 180) << centre;
    EXPECT_LT(centre.r, 90) << centre;
    // A square would reach its corners; a dot does not.
    EXPECT_PRED3(near, pixel(kMidX + 13, kMidY + 13), kSkyRgb, 2);
    EXPECT_EQ(renderer.stats().particles, 1);
}

TEST_F(SceneRenderTest, ADeadModelLiesOnTheGround) {
    add_camera({0, 1, -6}, kSky);
    Object* model = scene->create("Model");
    auto* animator = model->add_component<Animator>();  // no graph: parameters only
    Object* body = add_mesh("Body", "cube", {0, 1, 0}, kRed, true, model);
    // Two units tall and centred at height 1, the body stands with its foot at height 0.
    body->set_local_scale({0.4f, 2, 0.4f});
    frames(1);
    draw();
    const int head_y = kMidY - 22;  // 0.8 above the camera's height
    EXPECT_PRED3(near, pixel(kMidX, head_y), kRedRgb, 2);
    animator->set_bool("dead", true);
    // The fall is spread over frames, so it needs time to finish before the picture is taken.
    frames(60);
    draw();
    EXPECT_PRED3(near, pixel(kMidX, head_y), kSkyRgb, 2);
    // Lying along the ground, to its left.
    EXPECT_PRED3(near, pixel(kMidX - 40, kMidY + 21), kRedRgb, 2);
}

}  // namespace
}  // namespace tamburo::test
