// The keyboard's and game controller's focus on a menu: what can take it, how
// the keys move and use it, and how it keeps clear of play.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/test_adverts.h"
#include "engine/ui/focus.h"
#include "engine/ui/input.h"
#include "engine/ui/keys.h"
#include "engine/ui/raw_keys.h"
#include "engine/ui/widgets.h"
#include "support/engine_fixture.h"

namespace tamburo::test {
namespace {

class UiFocusTest : public EngineTest {
protected:
    template <class W>
    W* widget(const char* name, Vec2 min, Vec2 max, Object* parent = nullptr, int layer = 0) {
        auto* w = scene->create(name, parent)->add_component<W>();
        w->anchor_min = min;
        w->anchor_max = max;
        w->layer = layer;
        return w;
    }
    Button* button(const char* name, Vec2 min, Vec2 max, Object* parent = nullptr) {
        auto* b = widget<Button>(name, min, max, parent);
        b->add_listener([this, b] { clicked.push_back(b->object().name); });
        return b;
    }
    KeyTarget target() { return {engine.app(), engine.input(), scene}; }
    void press(const char* key) {
        keys.key(target(), key, true);
        keys.key(target(), key, false);
    }
    Widget* focused() {
        auto* f = scene->find_system<UiFocus>();
        return f ? f->focused() : nullptr;
    }

    KeyControls keys;
    std::vector<std::string> clicked;
};

// A board of two columns: the arrows walk it by place on the screen, Tab in drawing order.
TEST_F(UiFocusTest, ArrowsWalkTheButtonsByPlaceAndTabInOrder) {
    Object* board = scene->create("Board");
    Button* a = button("A", {0.1f, 0.6f}, {0.3f, 0.8f}, board);  // top left
    Button* b = button("B", {0.6f, 0.6f}, {0.8f, 0.8f}, board);  // top right
    Button* c = button("C", {0.1f, 0.2f}, {0.3f, 0.4f}, board);  // bottom left
    Button* d = button("D", {0.6f, 0.2f}, {0.8f, 0.4f}, board);  // bottom right
    EXPECT_EQ(focused(), nullptr) << "no focus shows before a key is used";
    press("down");
    EXPECT_EQ(focused(), a) << "the first key shows the focus on the first button";
    press("right");
    EXPECT_EQ(focused(), b);
    press("down");
    EXPECT_EQ(focused(), d);
    press("down");
    EXPECT_EQ(focused(), d) << "nothing further down: it stays";
    press("a");  // WASD as the arrows
    EXPECT_EQ(focused(), c);
    press("tab");
    EXPECT_EQ(focused(), d);
    press("tab");
    EXPECT_EQ(focused(), a) << "Tab goes round";
    keys.key(target(), "left shift", true);
    press("tab");
    keys.key(target(), "left shift", false);
    EXPECT_EQ(focused(), d) << "Shift+Tab goes back";
    press("return");
    press("space");
    EXPECT_EQ(clicked, (std::vector<std::string>{"D", "D"})) << "Enter and Space click the focused button";
}

// Covered buttons cannot take the focus; when its button goes, the focus passes on.
TEST_F(UiFocusTest, APanelTakesTheFocusAndGivesItBack) {
    Object* board = scene->create("Board");
    Button* start = button("Start", {0.4f, 0.5f}, {0.6f, 0.6f}, board);
    button("Shop", {0.4f, 0.3f}, {0.6f, 0.4f}, board);
    Object* panel = scene->create("Panel");
    panel->add_component<Image>()->anchor_min = {0, 0};
    panel->get_component<Image>()->anchor_max = {1, 1};
    panel->get_component<Image>()->layer = 1;
    Button* ok = button("Ok", {0.45f, 0.1f}, {0.55f, 0.2f}, panel);
    ok->layer = 1;
    EXPECT_EQ(UiFocus::focusable(*scene), (std::vector<Widget*>{ok})) << "the panel covers the board";
    press("up");
    EXPECT_EQ(focused(), ok);
    press("escape");
    EXPECT_EQ(clicked, (std::vector<std::string>{"Ok"})) << "Escape presses the panel's Ok";
    EXPECT_FALSE(engine.app().paused());
    panel->set_active(false);
    keys.update(target(), {}, nullptr);
    EXPECT_EQ(focused(), start) << "the panel closed: the focus passes to the board's first button";
    start->interactable = false;
    keys.update(target(), {}, nullptr);
    EXPECT_NE(focused(), start) << "a button that cannot be pressed cannot keep the focus";
}

// In play the keys drive the stick and Space jumps; the play controls never take the focus.
TEST_F(UiFocusTest, PlayKeepsItsKeysAndAPanelOverItTakesThem) {
    Object* controls = scene->create("Controls");
    auto* stick = widget<Joystick>("Joystick", {0, 0}, {0.3f, 0.4f}, controls);
    Button* jump = button("JumpButton", {0.8f, 0}, {1, 0.3f}, controls);
    jump->hotkey = "space";
    EXPECT_FALSE(UiFocus::navigating(*scene));
    keys.key(target(), "up", true);
    keys.update(target(), {}, nullptr);
    EXPECT_EQ(stick->Direction(), (Vec2{0, 1}));
    press("space");
    EXPECT_EQ(clicked, (std::vector<std::string>{"JumpButton"}));
    EXPECT_EQ(focused(), nullptr);

    // The pause panel: its image covers the stick, its buttons take the keys.
    Object* pause = scene->create("PausePanel");
    auto* cover = pause->add_component<Image>();
    cover->anchor_min = {0, 0};
    cover->anchor_max = {1, 1};
    cover->layer = 1;
    Button* resume = button("Resume", {0.4f, 0.6f}, {0.6f, 0.7f}, pause);
    Button* menu = button("Menu", {0.4f, 0.3f}, {0.6f, 0.4f}, pause);
    resume->layer = menu->layer = 1;
    keys.update(target(), {}, nullptr);
    EXPECT_EQ(stick->Direction(), Vec2{}) << "the held key lets go of the stick under a menu";
    keys.key(target(), "up", false);
    press("down");
    press("down");
    EXPECT_EQ(focused(), menu);
    // The controller's stick: one step per push past half way.
    keys.update(target(), {0, 0.9f}, nullptr);
    keys.update(target(), {0, 0.9f}, nullptr);
    EXPECT_EQ(focused(), resume);
    EXPECT_EQ(stick->Direction(), Vec2{});
    keys.update(target(), {}, nullptr);
    keys.update(target(), {0, -0.9f}, nullptr);
    EXPECT_EQ(focused(), menu);
    press("space");
    EXPECT_EQ(clicked.back(), "Menu") << "with the focus showing Space clicks it, not the jump";
}

// A board turning away leaves a moment with no button: the focus waits for the
// next board. Back in play it goes until a key asks for it.
TEST_F(UiFocusTest, TheFocusWaitsBetweenBoardsAndLeavesPlayAlone) {
    Object* main = scene->create("MainBoard");
    button("Shop", {0.4f, 0.4f}, {0.6f, 0.5f}, main);
    Object* shop = scene->create("ShopBoard");
    button("Buy", {0.4f, 0.6f}, {0.6f, 0.7f}, shop);
    shop->set_active(false);
    press("down");
    press("return");
    main->set_active(false);  // the camera turns
    keys.update(target(), {}, nullptr);
    shop->set_active(true);
    keys.update(target(), {}, nullptr);
    press("return");
    EXPECT_EQ(clicked, (std::vector<std::string>{"Shop", "Buy"})) << "one Enter buys on the next board";

    shop->set_active(false);
    Object* controls = scene->create("Controls");
    widget<Joystick>("Joystick", {0, 0}, {0.3f, 0.4f}, controls);
    keys.update(target(), {}, nullptr);
    EXPECT_EQ(focused(), nullptr) << "play shows no focus";
    EXPECT_FALSE(scene->find_system<UiFocus>()->engaged());
}

// A focused slider moves by a tenth of its range with left and right; a toggle flips.
TEST_F(UiFocusTest, SlidersAndTogglesTakeTheKeysToo) {
    auto* volume = widget<Slider>("Volume", {0.2f, 0.6f}, {0.8f, 0.7f});
    volume->set_value(0.5f);
    auto* english = widget<Toggle>("English", {0.2f, 0.3f}, {0.4f, 0.4f});
    press("tab");
    ASSERT_EQ(focused(), volume);
    press("right");
    EXPECT_NEAR(volume->value(), 0.6f, 1e-5f);
    press("left");
    press("left");
    EXPECT_NEAR(volume->value(), 0.4f, 1e-5f);
    press("down");
    EXPECT_EQ(focused(), english);
    press("return");
    EXPECT_TRUE(english->is_on());
}

// The scene takes the keys raw exactly while one of its markers is live, wherever it sits.
TEST_F(EngineTest, TheKeysAreRawWhileAMarkerIsLive) {
    EXPECT_FALSE(RawKeys::in(*scene));
    auto* first = scene->create("First")->add_component<RawKeys>();
    EXPECT_TRUE(RawKeys::in(*scene));
    first->set_enabled(false);
    EXPECT_FALSE(RawKeys::in(*scene)) << "a switched-off marker counts for nothing";
    Object* holder = scene->create("Holder");
    Object* second = scene->create("Second", holder);
    second->add_component<RawKeys>();
    EXPECT_TRUE(RawKeys::in(*scene)) << "a live marker after a switched-off one";
    holder->set_active(false);
    EXPECT_FALSE(RawKeys::in(*scene)) << "the marker's parent switched off";
    holder->set_active(true);
    first->set_enabled(true);
    EXPECT_TRUE(RawKeys::in(*scene));
    holder->destroy();
    frames(1);
    EXPECT_TRUE(RawKeys::in(*scene)) << "one marker is left";
    first->object().destroy();
    frames(1);
    EXPECT_FALSE(RawKeys::in(*scene));
}

}  // namespace
}  // namespace tamburo::test

namespace tamburo::test {
namespace {

// A stage with its dialog box open: the box's Next (hotkey "space") over the
// covered jump button, the pause button beside it. Whatever keys came first,
// Space and Enter page the dialog, never the button the focus went to.
TEST_F(UiFocusTest, AnOpenDialogKeepsSpaceAndEnterWhateverTheFocus) {
    const std::vector<std::vector<const char*>> sequences = {
        {},
        {"space"},
        {"space", "space", "space"},
        {"tab"},
        {"tab", "tab", "tab"},
        {"down"},
        {"up", "right"},
        {"space", "tab"},
        {"return", "down", "left"},
        {"tab", "escape"},
        {"j", "tab"},
    };
    for (const auto& sequence : sequences) {
        std::string named;
        for (const char* k : sequence) named += std::string(k) + " ";
        SCOPED_TRACE("after: " + named);
        scene = &engine.start_empty_scene();
        clicked.clear();
        engine.app().set_paused(false);
        Object* controls = scene->create("Controls");
        widget<Joystick>("Joystick", {0.03f, 0.05f}, {0.23f, 0.4f}, controls)->object().set_active(false);
        Button* jump = button("JumpButton", {0.86f, 0.06f}, {0.97f, 0.26f}, controls);
        jump->hotkey = "space";
        jump->layer = 3;
        button("PauseButton", {0.9f, 0.3f}, {0.97f, 0.42f}, controls)->layer = 3;
        Object* panel = scene->create("DialogPanel");
        widget<Image>("Box", {0.02f, 0.02f}, {0.98f, 0.3f}, panel, 10);
        Button* next = button("Next", {0.82f, 0.06f}, {0.93f, 0.16f}, panel);
        next->hotkey = "space";
        next->layer = 11;
        for (const char* k : sequence) press(k);
        for (const char* k : {"space", "return", "space"}) {
            clicked.clear();
            press(k);
            EXPECT_EQ(clicked, std::vector<std::string>{"Next"}) << k;
        }
        if (Widget* f = focused()) EXPECT_EQ(f, next) << "a ring that shows goes where the key went";
    }
}

}  // namespace
}  // namespace tamburo::test

namespace tamburo::test {
namespace {

// Under an advert's card the stick keys steer nothing, and a key let go there
// stays let go once the card has ended.
TEST_F(UiFocusTest, AStickKeyLetGoUnderAnAdvertCardStaysLetGo) {
    auto* stick = widget<Joystick>("Joystick", {0.03f, 0.05f}, {0.23f, 0.4f});
    AdvertOverlayState card;
    card.initialize();
    KeyTarget to{engine.app(), engine.input(), scene, &card};
    keys.key(to, "w", true);
    keys.update(to, {}, {});
    EXPECT_EQ(stick->Direction(), (Vec2{0, 1}));
    ASSERT_TRUE(card.open("video", {}));
    keys.update(to, {}, {});
    EXPECT_EQ(stick->Direction(), Vec2{}) << "let go under the card";
    keys.key(to, "w", false);
    EXPECT_FALSE(engine.input().key("w"));
    keys.key(to, "escape", true);
    EXPECT_FALSE(card.showing()) << "Escape skipped it";
    EXPECT_FALSE(engine.app().paused()) << "and paused nothing underneath";
    keys.update(to, {}, {});
    EXPECT_EQ(stick->Direction(), Vec2{});
}

}  // namespace
}  // namespace tamburo::test
