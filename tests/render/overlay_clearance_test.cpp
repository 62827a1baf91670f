// What the game draws over everything (the test banner at the bottom centre,
// the short notices to the player) hides no button and nothing of the dialog
// box, in any scene, with every panel shown, at the window shapes players use.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/advert_overlay.h"
#include "engine/ui/screen_messages.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/widgets.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

// Loads each scene in the content folder, switches on what lies under its Canvas, and compares
// widget rectangles with the two overlay areas at several window sizes. The scene is set up once;
// a size enters only as the width and height given to the layout calls, so no window is resized.
// All rectangles must share one origin, bottom left, before they are compared. Rectangles that
// merely touch along an edge do not overlap.
struct Rect {
    float x0, y0, x1, y1;  // pixels, (0, 0) bottom left
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{1280, 720}, {800, 600}, {560, 720}, {1152, 720}, {1920, 1080}, {390, 844}};

class OverlayClearance : public GameTest {
protected:
    static void show_every_panel(Object& o) {
        for (Object* c : o.children()) {
            // Skipping here leaves out the whole subtree, since the recursion below is not reached
            // for it.
            if (c->name == "Templates") continue;
            c->set_active(true);
            show_every_panel(*c);
        }
    }
};

TEST_F(OverlayClearance, TheBannerAndTheNoticesHideNoButtonAndNoDialogText) {
    namespace fs = std::filesystem;
    std::vector<std::string> scenes;
    for (const auto& e : fs::directory_iterator(fs::path(TAMBURO_CONTENT_DIR) / "scenes"))
        if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
    // With no scene found, the loop below would run zero times and the test would pass having
    // checked nothing.
    ASSERT_FALSE(scenes.empty());
    for (const std::string& name : scenes) {
        ASSERT_TRUE(engine.load_scene_now(name)) << name;
        frames(3);
        Scene& scene = *engine.scene();
        if (Object* canvas = scene.find_path("Canvas")) show_every_panel(*canvas);
        frames(1);
        for (const Size& s : kSizes) {
            const auto w = static_cast<float>(s.width), h = static_cast<float>(s.height);
            const std::string where = name + " at " + std::to_string(s.width) + "x" + std::to_string(s.height);
            const auto banner_px = advert_layout(w, h, BannerPosition::bottom_center).banner;
            // The banner's y is measured down from the top, so it is flipped and its ends swap: in
            // a 720 high window, 670 to 720 becomes 0 to 50.
            const Rect banner{banner_px.x0, h - banner_px.y1, banner_px.x1, h - banner_px.y0};
            const Rect notice{ScreenMessages::kAnchorMin.x * w, ScreenMessages::kAnchorMin.y * h,
                              ScreenMessages::kAnchorMax.x * w, ScreenMessages::kAnchorMax.y * h};
            for (Widget* widget : widgets_in_draw_order(scene)) {
                // The dialog's box and its lines, and every button.
                const Object& o = widget->object();
                // Only the panel and its direct children count; anything deeper is checked only if
                // it is a button.
                const bool dialog = o.name == "DialogPanel" || (o.parent() && o.parent()->name == "DialogPanel");
                if (!dynamic_cast<Button*>(widget) && !dialog) continue;
                Rect r{};
                widget->shown_rect(w, h, r.x0, r.y0, r.x1, r.y1);
                EXPECT_FALSE(banner.overlaps(r)) << where << ": the banner covers " << widget->object().path();
                EXPECT_FALSE(notice.overlaps(r)) << where << ": a notice covers " << widget->object().path();
            }
        }
    }
}

}  // namespace
}  // namespace tamburo::test
