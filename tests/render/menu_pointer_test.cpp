// The real main menu under a pointer, as a player's finger or the desktop's
// mouse meets it: every press goes through the same hit test
// (engine/ui/ui_pointer.h), so whatever covers a button takes its presses.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_pointer.h"
#include "engine/ui/widgets.h"
#include "game/flow/main_menu.h"
#include "game/names.h"
#include "support/game_fixture.h"

namespace tamburo::test {
namespace {

constexpr float kW = 1280, kH = 720;

class MenuPointerTest : public GameTest {
protected:
    void open_menu(bool online) {
        set_online(online);
        ASSERT_TRUE(engine.load_scene_now(names::scene::MainMenu));
        frames(3);
        menu = scene().find_component<MainMenu>();
        ASSERT_NE(menu, nullptr);
    }
    Scene& scene() { return *engine.scene(); }
    Object* find(const char* path) { return scene().find_path(path); }
    // A tap in the middle of the object's button, through the pointer's hit test.
    void tap(const char* path) {
        Object* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        Button* b = o->get_component<Button>();
        ASSERT_NE(b, nullptr) << path;
        float x0, y0, x1, y1;
        b->rect(kW, kH, x0, y0, x1, y1);
        const Vec2 middle{(x0 + x1) / 2, (y0 + y1) / 2};
        pointer.down(UiPointer::kMouse, middle, scene(), kW, kH);
        pointer.up(UiPointer::kMouse, middle, scene(), kW, kH);
    }

    UiPointer pointer;
    MainMenu* menu = nullptr;
};

// Offline the connection panel shows (again every frame), and the menu stays usable with it.
TEST_F(MenuPointerTest, OfflineAPointerReachesLoadShopAndStart) {
    open_menu(/*online*/ false);
    ASSERT_TRUE(find("Canvas/ConnectionPanel")->active_self());

    tap("Canvas/MainBoard/LoadButton");
    EXPECT_EQ(menu->chosen_board(), find("Boards/LevelBoard")) << "Load Game turns to the level select";
    tap("Canvas/MainBoard/ShopButton");
    EXPECT_EQ(menu->chosen_board(), find("Boards/ShopBoard")) << "Shop turns to the shop";
    tap("Canvas/MainBoard/StartButton");
    EXPECT_EQ(engine.pending_scene(), names::scene::LoadScenes) << "Start Game leads into stage 1";
    EXPECT_TRUE(find("Canvas/ConnectionPanel")->active_self()) << "and the panel still shows";
}

// The panel's OK is within reach too.
TEST_F(MenuPointerTest, OfflineTheConnectionPanelsOkClosesIt) {
    open_menu(/*online*/ false);
    tap("Canvas/ConnectionPanel/Close");
    EXPECT_FALSE(find("Canvas/ConnectionPanel")->active_self());
}

}  // namespace
}  // namespace tamburo::test
