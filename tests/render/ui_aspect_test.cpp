// Round controls stay round whatever the window's shape: a picture keeps its
// aspect inside its rectangle (a panel's frame stretches), and the pointer
// finds a pictured control where it is drawn, not in the corners of its rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/offscreen.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/widgets.h"
#include "render_fixture.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

class UiAspectTest : public GpuReady, public GameTest {
protected:
    // The stage drawn at w x h with and without one picture: the pixels that
    // differ are the picture's. Their bounds, from the top left.
    struct Bounds {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
        int width() const { return x1 - x0 + 1; }
        int height() const { return y1 - y0 + 1; }
    };
    Bounds drawn(Image& picture, int w, int h) {
        OffscreenTarget target(w, h, 0);
        EXPECT_TRUE(target.ok());
        target.bind();
        picture.set_enabled(true);
        renderer.draw(engine.scene(), w, h, 1.0f / 60);
        const auto with = target.read_rgba();
        picture.set_enabled(false);
        renderer.draw(engine.scene(), w, h, 1.0f / 60);
        const auto without = target.read_rgba();
        picture.set_enabled(true);
        Bounds b;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
                int d = 0;
                for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(with[i + c] - without[i + c]));
                if (d <= 8) continue;
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
        return b;
    }
    Renderer renderer;
};

TEST_F(UiAspectTest, TheJoystickAndTheJumpButtonStayRoundOnEveryScreenShape) {
    ASSERT_TRUE(engine.load_scene_now("Game_1"));
    frames(3);
    Scene& scene = *engine.scene();
    // The dialog box of the stage's opening would cover them.
    if (Object* dialog = scene.find_path("Canvas/DialogPanel")) dialog->set_active(false);
    for (const char* path : {"Canvas/Controls/Joystick", "Canvas/Controls/JumpButton"}) {
        Object* o = scene.find_path(path);
        ASSERT_NE(o, nullptr) << path;
        Image* picture = o->get_component<Image>();
        ASSERT_NE(picture, nullptr) << path;
        for (auto [w, h] : {std::pair{560, 720}, {1152, 720}, {800, 600}, {1280, 720}}) {
            SCOPED_TRACE(std::string(path) + " at " + std::to_string(w) + "x" + std::to_string(h));
            const Bounds b = drawn(*picture, w, h);
            ASSERT_GE(b.x1, 0) << "nothing drawn";
            EXPECT_NEAR(b.width(), b.height(), 1) << "drawn " << b.width() << " x " << b.height();
        }
    }
}

// The pointer agrees with the picture: at 560 x 720 the jump button's
// rectangle is much taller than its picture, and a finger above the picture
// (inside the rectangle) presses nothing, one on the picture presses it.
TEST_F(UiAspectTest, APicturedButtonIsPressedWhereItIsDrawn) {
    ASSERT_TRUE(engine.load_scene_now("Game_1"));
    frames(3);
    Scene& scene = *engine.scene();
    if (Object* dialog = scene.find_path("Canvas/DialogPanel")) dialog->set_active(false);
    Object* jump = scene.find_path("Canvas/Controls/JumpButton");
    ASSERT_NE(jump, nullptr);
    Button* button = jump->get_component<Button>();
    ASSERT_NE(button, nullptr);
    const float w = 560, h = 720;
    float x0, y0, x1, y1, sx0, sy0, sx1, sy1;
    button->rect(w, h, x0, y0, x1, y1);
    button->shown_rect(w, h, sx0, sy0, sx1, sy1);
    EXPECT_NEAR(sx1 - sx0, sy1 - sy0, 0.5f) << "shown square";
    ASSERT_GT(y1 - sy1, 5) << "the rectangle reaches above the picture";
    const float cx = (x0 + x1) / 2;
    EXPECT_EQ(UiPointer::target_at({cx, (sy0 + sy1) / 2}, scene, w, h), button);
    EXPECT_NE(UiPointer::target_at({cx, (sy1 + y1) / 2}, scene, w, h), button) << "above the picture";
    // A panel's frame is meant to stretch: it fills its rectangle.
    Object* pause = scene.find_path("Canvas/PausePanel");
    ASSERT_NE(pause, nullptr);
    Image* frame = pause->get_component<Image>();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->stretch);
    frame->shown_rect(w, h, sx0, sy0, sx1, sy1);
    frame->rect(w, h, x0, y0, x1, y1);
    EXPECT_EQ(sx1 - sx0, x1 - x0);
    EXPECT_EQ(sy1 - sy0, y1 - y0);
}

}  // namespace
}  // namespace tamburo::test
