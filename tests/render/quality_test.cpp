// How finely frames are drawn: the anti-aliasing chosen for a device, the
// dynamic-resolution controller as plain logic over sequences of frame times,
// and a frame whose 3D pass is drawn at half scale under a full-resolution UI.
#include "engine/render/quality.h"

#include <functional>

#include "engine/core/scene.h"
#include "engine/ui/widgets.h"
#include "render_fixture.h"

namespace tamburo::test {
namespace {

TEST(AntialiasingTest, MultisamplingOnAGraphicsCardNoneOnASoftwareRenderer) {
    EXPECT_EQ(choose_antialiasing(false), Antialiasing::msaa4);
    EXPECT_EQ(choose_antialiasing(true), Antialiasing::none);
    EXPECT_EQ(samples_of(Antialiasing::msaa4), 4);
    EXPECT_EQ(samples_of(Antialiasing::none), 0);
    struct Case {
        const char* renderer;
        bool software;
    };
    for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                          Case{"Software Rasterizer (swrast)", true}, Case{"Google SwiftShader", true},
                          Case{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false},
                          Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, Case{"", false}}) {
        EXPECT_EQ(is_software_renderer(c.renderer), c.software) << c.renderer;
        EXPECT_EQ(default_quality(c.software).antialiasing, choose_antialiasing(c.software)) << c.renderer;
        EXPECT_TRUE(default_quality(c.software).dynamic_resolution);
    }
    EXPECT_FALSE(is_software_renderer(nullptr));
}

// A frame's cost at a scale: a fixed part and pixel work growing with the scale's square.
float cost(float fixed_ms, float full_pixels_ms, float scale) { return fixed_ms + full_pixels_ms * scale * scale; }

TEST(ResolutionScaleTest, SettlesOnTheScaleTheFrameTimesAllow) {
    struct Case {
        const char* what;
        std::function<float(int frame, float scale)> frame_ms;
        float settles_on;
    };
    const Case cases[] = {
        {"well inside the budget", [](int, float s) { return cost(2, 8, s); }, 1.0f},
        // 26 ms at full scale: 21.4 at 0.9, 17.4 at 0.8, 13.8 at 0.7, and 0.8 would not fit again.
        {"over the budget", [](int, float s) { return cost(2, 24, s); }, 0.7f},
        {"far over: no lower than half", [](int, float s) { return cost(2, 80, s); }, 0.5f},
        // 16 and 18 ms in turn at full scale: one step down fits, the step back up would not.
        {"oscillating at the edge", [](int i, float s) { return cost(0, 17, s) + (i % 2 ? 1.0f : -1.0f); }, 0.9f},
        {"a single spike", [](int i, float s) { return i == 100 ? 50.0f : cost(2, 8, s); }, 1.0f},
        {"spikes one frame in three", [](int i, float s) { return i % 3 == 0 ? 20.0f : cost(2, 8, s); }, 1.0f},
        // The machine is busy for a while, then free again: the scale climbs back.
        {"headroom again", [](int i, float s) { return i < 300 ? cost(2, 40, s) : cost(2, 8, s); }, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResolutionScale controller;
        int changes_late = 0;
        float lowest = 1;
        for (int i = 0; i < 1000; ++i) {
            const float before = controller.scale();
            const float after = controller.update(c.frame_ms(i, before));
            lowest = std::min(lowest, after);
            if (i >= 600 && after != before) ++changes_late;
        }
        EXPECT_NEAR(controller.scale(), c.settles_on, 1e-4f);
        EXPECT_EQ(changes_late, 0) << "the scale kept moving";
        EXPECT_GE(lowest, controller.settings().min_scale - 1e-4f);
    }
}

TEST(ResolutionScaleTest, StepsDownWithinAFewFramesAndBackUpOnlyAfterAWhile) {
    ResolutionScale controller;
    int frames = 0;
    while (controller.scale() == 1.0f && frames < 100) {
        controller.update(30);
        ++frames;
    }
    EXPECT_LE(frames, 5);
    EXPECT_NEAR(controller.scale(), 0.9f, 1e-4f);
    for (int i = 0; i < controller.settings().climb_frames - 1; ++i) controller.update(5);
    EXPECT_NEAR(controller.scale(), 0.9f, 1e-4f) << "climbed back too soon";
    controller.update(5);
    EXPECT_NEAR(controller.scale(), 1.0f, 1e-4f);
    controller.update(30);
    controller.reset();
    EXPECT_EQ(controller.scale(), 1.0f);
}

const Color kSky{0.2f, 0.4f, 0.8f, 1};

class ScaledFrameTest : public RenderTest {};

TEST_F(ScaledFrameTest, AtHalfScaleTheUiIsStillDrawnAtFullResolution) {
    add_camera({0, 0, -5}, kSky);
    add_mesh("Cube", "cube", {0, 0, 0}, {1, 0, 0, 1});
    auto* button = scene->create("Play")->add_component<Button>();
    button->anchor_min = {0.05f, 0.25f};
    button->anchor_max = {0.3f, 0.75f};
    button->color = {0.1f, 0.8f, 0.2f, 1};
    renderer.set_fixed_scale(0.5f);
    draw();
    EXPECT_EQ(renderer.stats().scene_width, kWidth / 2);
    EXPECT_EQ(renderer.stats().scene_height, kHeight / 2);
    EXPECT_FLOAT_EQ(renderer.stats().scale, 0.5f);
    // The 3D pass fills the frame: the cube in the middle, the sky in the corners.
    EXPECT_PRED3(near, pixel(kWidth / 2, kHeight / 2), (Rgb{255, 0, 0}), 2);
    EXPECT_PRED3(near, pixel(kWidth - 1, kHeight - 1), rgb_of(kSky), 2);
    EXPECT_PRED3(near, pixel(kWidth - 1, 0), rgb_of(kSky), 2);
    // The button's pixels are where its rectangle says, its edges sharp to the pixel:
    // stretched from half scale, an edge would blur over two pixels.
    const Rgb green = rgb_of(button->color);
    const int left = static_cast<int>(0.05f * kWidth), right = static_cast<int>(0.3f * kWidth);
    const int middle = kHeight / 2;
    for (int x : {left + 1, left + 3, (left + right) / 2, right - 2})
        EXPECT_PRED3(near, pixel(x, middle), green, 10) << x;
    for (int x : {left - 2, right + 1}) EXPECT_PRED3(near, pixel(x, middle), rgb_of(kSky), 2) << x;
}

TEST_F(ScaledFrameTest, SlowFramesLowerTheScaleOnlyWithDynamicResolutionOn) {
    add_camera({0, 0, -5}, kSky);
    for (int i = 0; i < 5; ++i) renderer.frame_took(40);
    EXPECT_EQ(renderer.scale(), 1.0f) << "fixed scale moved";
    renderer.set_dynamic_resolution(true);
    for (int i = 0; i < 5; ++i) renderer.frame_took(40);
    EXPECT_LT(renderer.scale(), 1.0f);
    draw();
    EXPECT_EQ(renderer.stats().scene_width, static_cast<int>(std::lround(kWidth * renderer.scale())));
    EXPECT_PRED3(near, pixel(kWidth / 2, kHeight / 2), rgb_of(kSky), 2);
}

}  // namespace
}  // namespace tamburo::test
