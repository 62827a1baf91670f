// Pointers (mouse and fingers) acting on widgets, as a player's touches do.
#include "engine/ui/ui_pointer.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/widgets.h"
#include "support/engine_fixture.h"

namespace tamburo::test {
namespace {

// Builds a few widgets in a scene, feeds UiPointer pixel positions under numbered pointer ids, and
// checks what the widgets made of them: clicks, values, directions and drag events. A down ties
// its id to the widget it lands on, and the later moves and the up with that id go to that widget
// even when they lie outside it. The screen is 1000 by 500 pixels, so the axes scale differently:
// anchor (0.5, 0.5) is pixel (500, 250). The effects are checked straight after the calls; a frame
// runs only to finish off a destroyed object.
constexpr float kW = 1000, kH = 500;

class UiPointerTest : public EngineTest {
protected:
    template <class W>
    W* widget(const char* name, Vec2 min, Vec2 max, int layer = 0, Object* parent = nullptr) {
        auto* w = scene->create(name, parent)->add_component<W>();
        w->anchor_min = min;
        w->anchor_max = max;
        w->layer = layer;
        return w;
    }
    // Pixels from anchor units.
    static Vec2 px(float ax, float ay) { return {ax * kW, ay * kH}; }
    void down(long id, Vec2 p) { pointer.down(id, p, *scene, kW, kH); }
    void move(long id, Vec2 p) { pointer.move(id, p, *scene, kW, kH); }
    void up(long id, Vec2 p) { pointer.up(id, p, *scene, kW, kH); }
    void tap(Vec2 p) {
        down(UiPointer::kMouse, p);
        up(UiPointer::kMouse, p);
    }
    // Returns an index for clicks(), not a count. The listener and the fixture share each counter,
    // so it stays readable after its button is destroyed, and growing the vector does not move the
    // int.
    int clicks_of(Button* b) {
        auto count = std::make_shared<int>(0);
        b->add_listener([count] { ++*count; });
        counters.push_back(count);
        return static_cast<int>(counters.size()) - 1;
    }
    int clicks(int counter) const { return *counters[counter]; }

    UiPointer pointer;
    std::vector<std::shared_ptr<int>> counters;
};

TEST_F(UiPointerTest, AButtonIsClickedWhenThePointerGoesUpInsideIt) {
    auto* b = widget<Button>("Play", {0.4f, 0.4f}, {0.6f, 0.6f});
    int c = clicks_of(b);
    down(UiPointer::kMouse, px(0.5f, 0.5f));
    EXPECT_EQ(clicks(c), 0);
    EXPECT_TRUE(pointer.holds(b));
    // The release (550, 225) is not where the press was, but still inside the button's 400 to 600
    // by 200 to 300 pixels, which is enough for a click.
    up(UiPointer::kMouse, px(0.55f, 0.45f));
    EXPECT_EQ(clicks(c), 1);
    // Pressed, then slid off before letting go: no click.
    down(UiPointer::kMouse, px(0.5f, 0.5f));
    move(UiPointer::kMouse, px(0.9f, 0.5f));
    up(UiPointer::kMouse, px(0.9f, 0.5f));
    EXPECT_EQ(clicks(c), 1);
    // Beside it: nothing.
    tap(px(0.3f, 0.5f));
    EXPECT_EQ(clicks(c), 1);
}

TEST_F(UiPointerTest, ButtonsThatAreNotInteractableTakeNoClicks) {
    auto* b = widget<Button>("Play", {0.4f, 0.4f}, {0.6f, 0.6f});
    int c = clicks_of(b);
    b->interactable = false;
    tap(px(0.5f, 0.5f));
    EXPECT_EQ(clicks(c), 0);
}

TEST_F(UiPointerTest, TheTopmostWidgetTakesThePointer) {
    auto* low = widget<Button>("Low", {0, 0}, {1, 1}, /*layer*/ 0);
    auto* high = widget<Button>("High", {0.4f, 0.4f}, {0.6f, 0.6f}, /*layer*/ 1);
    auto* later = widget<Button>("Later", {0.5f, 0.5f}, {0.7f, 0.7f}, /*layer*/ 1);
    int l = clicks_of(low), h = clicks_of(high), t = clicks_of(later);
    // Here only High and Low overlap, and the higher layer wins.
    tap(px(0.45f, 0.45f));
    tap(px(0.55f, 0.55f));  // both layer-1 buttons: the later one in the tree is on top
    tap(px(0.9f, 0.9f));
    EXPECT_EQ(clicks(h), 1);
    EXPECT_EQ(clicks(t), 1);
    EXPECT_EQ(clicks(l), 1);
}

// The icon is a child of the button, so a tap on it climbs to the button. The panel image has no
// button to pass its tap to, yet still keeps it from Beneath. The last tap lies outside the panel,
// under the caption alone, and is the one click Beneath gets.
TEST_F(UiPointerTest, AnImageTakesPointersForItsButtonAndHidesWhatIsBeneath) {
    auto* beneath = widget<Button>("Beneath", {0, 0}, {1, 1});
    auto* panel_image = widget<Image>("Panel", {0.2f, 0.2f}, {0.8f, 0.8f}, 1);
    auto* button = widget<Button>("Ok", {0.4f, 0.4f}, {0.6f, 0.6f}, 1, &panel_image->object());
    widget<Image>("Icon", {0.45f, 0.45f}, {0.55f, 0.55f}, 1, &button->object());
    widget<Text>("Caption", {0.1f, 0.1f}, {0.15f, 0.15f}, 2);
    int b = clicks_of(beneath), ok = clicks_of(button);
    tap(px(0.5f, 0.5f));    // on the icon of the button
    tap(px(0.3f, 0.3f));    // on the panel
    tap(px(0.12f, 0.12f));  // texts let pointers through
    EXPECT_EQ(clicks(ok), 1);
    EXPECT_EQ(clicks(b), 1);
}

TEST_F(UiPointerTest, ASliderFollowsThePointerAlongItsWidth) {
    auto* s = widget<Slider>("Volume", {0.2f, 0.4f}, {0.6f, 0.6f});
    s->max_value = 10;
    // The slider spans x 200 to 600, so x 300 is a quarter of the way: 0.25 of 10 is 2.5.
    down(3, px(0.3f, 0.5f));
    EXPECT_FLOAT_EQ(s->value(), 2.5f);
    move(3, px(0.5f, 0.9f));  // off its height, still held
    EXPECT_FLOAT_EQ(s->value(), 7.5f);
    // x 900 is past the right end at 600, so the value stops at the maximum.
    move(3, px(0.9f, 0.5f));
    EXPECT_FLOAT_EQ(s->value(), 10);
    up(3, px(0.9f, 0.5f));
    // The up ended the hold. Were it still held, this move to the left end would bring the value
    // to 0.
    move(3, px(0.2f, 0.5f));
    EXPECT_FLOAT_EQ(s->value(), 10);
}

TEST_F(UiPointerTest, AToggleFlipsWhenReleasedOverIt) {
    auto* t = widget<Toggle>("Music", {0.4f, 0.4f}, {0.6f, 0.6f});
    tap(px(0.5f, 0.5f));
    EXPECT_TRUE(t->is_on());
    tap(px(0.5f, 0.5f));
    EXPECT_FALSE(t->is_on());
}

TEST_F(UiPointerTest, TheJoystickPointsFromItsCentreAndReleasesToZero) {
    // 200 x 200 pixels centred on (200, 150): a 100 pixel push is full tilt.
    auto* j = widget<Joystick>("Stick", {0.1f, 0.1f}, {0.3f, 0.5f});
    down(7, {200, 150});
    EXPECT_FLOAT_EQ(j->Horizontal(), 0);
    // 50 of the 100 pixels to full tilt gives 0.5.
    move(7, {250, 150});
    EXPECT_NEAR(j->Horizontal(), 0.5f, 1e-5f);
    move(7, {200, 400});  // far above: clamped to length 1
    EXPECT_NEAR(j->Vertical(), 1, 1e-5f);
    EXPECT_NEAR(j->Horizontal(), 0, 1e-5f);
    up(7, {200, 400});
    EXPECT_EQ(j->Direction(), Vec2{});
}

TEST_F(UiPointerTest, ATouchFieldAddsUpTheDrag) {
    auto* f = widget<TouchField>("Look", {0.5f, 0}, {1, 1});
    down(1, {600, 100});
    // The steps are (10, 5) and (20, -10), which add up to (30, -5). No frame runs in between, so
    // nothing clears the sum.
    move(1, {610, 105});
    move(1, {630, 95});
    EXPECT_EQ(f->TouchDist(), (Vec2{30, -5}));
}

TEST_F(UiPointerTest, ATouchAreaTellsAClickFromADrag) {
    auto* area = widget<TouchArea>("Lane", {0, 0}, {1, 1});
    std::vector<std::pair<TouchArea::Event, Vec2>> events;
    area->listeners.push_back([&](TouchArea::Event e, Vec2 p) { events.push_back({e, p}); });
    down(1, {100, 100});
    move(1, {103, 102});  // a wobble, not a drag
    up(1, {103, 102});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, TouchArea::Event::click);
    // A click reports where the pointer was released, not where it went down.
    EXPECT_EQ(events[0].second, (Vec2{103, 102}));
    events.clear();
    down(1, {100, 100});
    move(1, {160, 100});
    up(1, {200, 100});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, TouchArea::Event::begin_drag);
    // The drag begins at the point of the down, (100, 100), though it was only recognised once the
    // pointer had moved on to (160, 100).
    EXPECT_EQ(events[0].second, (Vec2{100, 100}));
    EXPECT_EQ(events[1].first, TouchArea::Event::end_drag);
    EXPECT_EQ(events[1].second, (Vec2{200, 100}));
}

TEST_F(UiPointerTest, TwoFingersWorkTwoWidgetsAtOnce) {
    auto* j = widget<Joystick>("Stick", {0, 0}, {0.4f, 0.8f});
    auto* jump = widget<Button>("Jump", {0.8f, 0}, {1, 0.3f});
    int c = clicks_of(jump);
    down(1, {200, 200});
    // The stick is 400 by 400 pixels centred on (200, 200), so 100 pixels up is half tilt, 0.5.
    move(1, {200, 300});
    down(2, {900, 100});
    up(2, {900, 100});
    EXPECT_EQ(clicks(c), 1);
    EXPECT_GT(j->Vertical(), 0.4f);  // the first finger still holds the stick
    EXPECT_TRUE(pointer.holds(j));
    // Cancelling lets go of each held widget as a release would: the stick returns to zero and is
    // no longer held.
    pointer.cancel_all();  // the window lost focus
    EXPECT_EQ(j->Direction(), Vec2{});
    EXPECT_FALSE(pointer.holds(j));
}

TEST_F(UiPointerTest, AWidgetSwitchedOffWhileHeldIsLeftAlone) {
    auto* b = widget<Button>("Play", {0.4f, 0.4f}, {0.6f, 0.6f});
    int c = clicks_of(b);
    down(UiPointer::kMouse, px(0.5f, 0.5f));
    // The pointer still has its press on the button, so the up has to notice that the button is no
    // longer live.
    b->object().set_active(false);
    up(UiPointer::kMouse, px(0.5f, 0.5f));
    EXPECT_EQ(clicks(c), 0);
    b->object().destroy();
    // Running a frame lets the destruction finish before the next tap.
    frames(1);
    tap(px(0.5f, 0.5f));  // gone: nothing to click, nothing to crash on
    EXPECT_EQ(clicks(c), 0);
}

}  // namespace
}  // namespace tamburo::test
