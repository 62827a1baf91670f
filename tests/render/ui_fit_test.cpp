// Texts fit their rectangles at every window shape: the real menu and stage
// screens, every panel shown, drawn offscreen at the sizes players use (a
// laptop, an old 4:3 screen, a narrow window, full HD and a portrait phone).
// A text that does not fit shrinks; none breaks inside a word or spills out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/widgets.h"
#include "render_fixture.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{1280, 720}, {800, 600}, {560, 720}, {1920, 1080}, {390, 844}};

class UiFitTest : public GpuReady, public GameTest {
protected:
    // Every object under the canvas shown at once (the templates aside): each text is checked on its own.
    void show_every_panel(Object& o) {
        for (Object* c : o.children()) {
            if (c->name == "Templates") continue;
            c->set_active(true);
            show_every_panel(*c);
        }
    }

    void check(const std::string& scene_name) {
        ASSERT_TRUE(engine.load_scene_now(scene_name));
        frames(3);
        Object* canvas = engine.scene()->find_path("Canvas");
        ASSERT_NE(canvas, nullptr);
        show_every_panel(*canvas);
        frames(1);
        for (const Size& s : kSizes) {
            OffscreenTarget target(s.width, s.height, 0);
            ASSERT_TRUE(target.ok());
            target.bind();
            renderer.draw(engine.scene(), s.width, s.height, 1.0f / 60);
            const std::string where = scene_name + " at " + std::to_string(s.width) + "x" + std::to_string(s.height);
            if (const char* dir = std::getenv("TAMBURO_FIT_PICTURES")) {
                std::string why;
                write_png((std::filesystem::path(dir) /
                           (scene_name + "_" + std::to_string(s.width) + "x" + std::to_string(s.height) + ".png"))
                              .string(),
                          s.width, s.height, target.read_rgba(), why);
            }
            ASSERT_FALSE(renderer.ui().texts().empty()) << where;
            for (const TextLayout& t : renderer.ui().texts()) {
                constexpr float kSlack = 1;
                const bool inside = t.ink_min.x >= t.box_min.x - kSlack && t.ink_max.x <= t.box_max.x + kSlack &&
                                    t.ink_min.y >= t.box_min.y - kSlack && t.ink_max.y <= t.box_max.y + kSlack;
                EXPECT_TRUE(inside) << where << ": \"" << t.text << "\" (" << t.path << ") spills out of its "
                                    << t.box_max.x - t.box_min.x << " x " << t.box_max.y - t.box_min.y
                                    << " rectangle: ink " << t.ink_max.x - t.ink_min.x << " x "
                                    << t.ink_max.y - t.ink_min.y << " at size " << t.size;
                // A single word never breaks: a text has at most one line per word (and per line break).
                std::size_t words = 1;
                for (std::size_t i = 1; i < t.text.size(); ++i)
                    if ((t.text[i] != ' ' && t.text[i] != '\n') && (t.text[i - 1] == ' ' || t.text[i - 1] == '\n'))
                        ++words;
                EXPECT_LE(static_cast<std::size_t>(t.lines),
                          words + 2 * static_cast<std::size_t>(std::count(t.text.begin(), t.text.end(), '\n')))
                    << where << ": \"" << t.text << "\" broke inside a word";
            }
        }
    }

    Renderer renderer;
};

TEST_F(UiFitTest, TheMainMenuFitsEveryWindow) { check("MainMenu"); }
TEST_F(UiFitTest, TheStageScreensFitEveryWindow) { check("Game_1"); }
TEST_F(UiFitTest, TheLoadingScreenFitsEveryWindow) { check("LoadScenes"); }

// A title that fits on one line at 1280 x 720 keeps to one line in a narrow
// window: it shrinks rather than breaking as "TAMBU" / "RO".
TEST_F(UiFitTest, ATitleShrinksRatherThanBreaking) {
    ASSERT_TRUE(engine.load_scene_now("MainMenu"));
    frames(3);
    for (const Size& s : {Size{1280, 720}, Size{560, 720}, Size{390, 844}}) {
        OffscreenTarget target(s.width, s.height, 0);
        target.bind();
        renderer.draw(engine.scene(), s.width, s.height, 1.0f / 60);
        const TextLayout* title = nullptr;
        for (const auto& t : renderer.ui().texts())
            if (t.path == "Canvas/MainBoard/Title") title = &t;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->lines, 1) << s.width << "x" << s.height;
    }
}

}  // namespace
}  // namespace tamburo::test
