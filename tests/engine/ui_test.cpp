// UI widgets and the driver that input scripts use: what a click, a slider,
// a toggle, the joystick, the touch field and a touch area do to the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/asset_loaders.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/keys.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_script.h"
#include "engine/ui/widgets.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace tamburo {

// What widgets call: every operation appends to a shared journal.
class UiTestRecorder : public Behaviour, public PointerHandler {
    // The bindings in these tests look this component up by the text "UiTestRecorder", both in
    // bind() and in the scene JSON, so renaming the class means changing those strings too.
    TAMBURO_COMPONENT(UiTestRecorder)
public:
    // Static, so all recorders in a test write to one list and the order between different senders
    // can be compared. It also outlives a test, so each test that reads it has to start from an
    // empty list.
    static inline std::vector<std::string> journal;
    void Pick(int n) { journal.push_back("Pick " + std::to_string(n)); }
    // std::to_string prints six decimals, and the first four characters are kept: 0.5 becomes
    // "0.500000" and then "0.50". Expected strings have to be cut the same way.
    void Volume(float v) { journal.push_back("Volume " + std::to_string(v).substr(0, 4)); }
    void Sound(bool on) { journal.push_back(std::string("Sound ") + (on ? "on" : "off")); }
    void OnPointerClick(Vec2 p) override { journal.push_back(pointer("click", p)); }
    void OnBeginDrag(Vec2 p) override { journal.push_back(pointer("begin", p)); }
    void OnEndDrag(Vec2 p) override { journal.push_back(pointer("end", p)); }
    // Bindings reach these methods through the names registered here, not through the C++ names.
    // An operation left out of this list could not be named by a binding.
    void reflect(Reflector& r) override {
        r.op("Pick", &UiTestRecorder::Pick);
        r.op("Volume", &UiTestRecorder::Volume);
        r.op("Sound", &UiTestRecorder::Sound);
    }

private:
    // Coordinates are cut to whole numbers so that journal entries compare as plain text, without
    // float formatting.
    static std::string pointer(const char* what, Vec2 p) {
        return std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + "," +
               std::to_string(static_cast<int>(p.y));
    }
};

// Reads the touch field every frame, as the hero controllers do.
class UiTestDragReader : public Behaviour {
    TAMBURO_COMPONENT(UiTestDragReader)
public:
    // Has to be set before the first tick, because update() goes through it without a check.
    Handle<TouchField> field;
    std::vector<float> seen;

protected:
    // Adds one entry per update, so the position in seen tells which frame a value belongs to.
    // Only the vertical part is kept.
    void update() override { seen.push_back(field->TouchDist().y); }
};

namespace {

using Journal = std::vector<std::string>;

class UiWidgets : public ::testing::Test {
protected:
    void SetUp() override {
        Log::set_echo(false);
        UiTestRecorder::journal.clear();
    }
    // Builds a binding to the recorder on receiver. With arg left at its default the binding has
    // no fixed argument, and the operation gets the value the widget reports, as the slider and
    // toggle tests rely on.
    Binding bind(const char* op, OpArg arg = {}) {
        Binding b;
        b.target = receiver;
        b.component = "UiTestRecorder";
        b.operation = op;
        b.arg = arg;
        return b;
    }
    // Members are initialised in the order they are declared, and each one below uses an earlier
    // one: scene comes from engine, the objects from scene, the recorder from receiver. Reordering
    // them would read members that are not yet set up.
    Engine engine{{TAMBURO_CONTENT_DIR, "", 1, true}};
    Scene& scene = engine.start_empty_scene();
    Object* canvas = scene.create("Canvas");
    Object* receiver = scene.create("Receiver");
    UiTestRecorder* recorder = receiver->add_component<UiTestRecorder>();
};

// --- buttons -----------------------------------------------------------------------

TEST_F(UiWidgets, AButtonBindingCallsItsOperationWithItsArgument) {
    auto* b = scene.create("Play", canvas)->add_component<Button>();
    b->on_click = {bind("Pick", 3), bind("Pick", 7)};
    b->click();
    EXPECT_EQ(UiTestRecorder::journal, (Journal{"Pick 3", "Pick 7"}));
}

// The binding is assigned before any listener is added and still runs last, so the order depends
// on the kind of receiver and not on when it was registered.
TEST_F(UiWidgets, ClickListenersRunBeforeTheSceneBindingsInTheOrderAdded) {
    auto* b = scene.create("Level", canvas)->add_component<Button>();
    b->on_click = {bind("Pick", 1)};
    b->add_listener([] { UiTestRecorder::journal.push_back("first listener"); });
    // The returned id is kept because it is what remove_listener takes. The middle listener is the
    // one removed, which shows that the ones on both sides keep their order.
    int second = b->add_listener([] { UiTestRecorder::journal.push_back("second listener"); });
    b->add_listener([] { UiTestRecorder::journal.push_back("third listener"); });
    b->click();
    EXPECT_EQ(UiTestRecorder::journal, (Journal{"first listener", "second listener", "third listener", "Pick 1"}));

    UiTestRecorder::journal.clear();
    b->remove_listener(second);
    b->click();
    EXPECT_EQ(UiTestRecorder::journal, (Journal{"first listener", "third listener", "Pick 1"}));
}

TEST_F(UiWidgets, AHotkeyGoesToTheTopmostButtonsThatCarryIt) {
    // A box opened over the controls (a dialog's next button over the jump button) takes the key.
    auto* jump = scene.create("Jump", canvas)->add_component<Button>();
    jump->hotkey = "space";
    // Layer 3 lies under the box button's layer 11. Both carry "space", and the higher layer
    // decides which one is clicked.
    jump->layer = 3;
    jump->on_click = {bind("Pick", 1)};
    Object* box = scene.create("Box", canvas);
    auto* next = scene.create("Next", box)->add_component<Button>();
    next->hotkey = "space";
    next->layer = 11;
    next->on_click = {bind("Pick", 2)};
    // The result is the number of buttons clicked. It is 1 although two live buttons carry the
    // key, since the lower one is left out.
    EXPECT_EQ(click_hotkey(scene, "space"), 1);
    EXPECT_EQ(UiTestRecorder::journal, (Journal{"Pick 2"}));

    UiTestRecorder::journal.clear();
    box->set_active(false);  // the box closed: the key jumps again
    EXPECT_EQ(click_hotkey(scene, "space"), 1);
    EXPECT_EQ(UiTestRecorder::journal, (Journal{"Pick 1"}));

    KeyAction a;
    ASSERT_TRUE(key_action("return", a));
    EXPECT_EQ(a, KeyAction::confirm) << "Enter presses the focused button: the dialog box's, while it is open";
}

TEST_F(UiWidgets, AButtonThatIsNotInteractableOrNotLiveIgnoresClicks) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything. What
        // they change has to be reached from the button itself.
        void (*prepare)(Button&);
    } cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"object inactive", [](Button& b) { b.object().set_active(false); }},
        {"parent inactive", [](Button& b) { b.object().parent()->set_active(false); }},
        {"button disabled", [](Button& b) { b.set_enabled(false); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own panel, because one of them deactivates the parent and would
        // otherwise silence the buttons of later cases as well.
        Object* panel = scene.create(std::string("Panel ") + c.name);
        auto* b = scene.create("Retry", panel)->add_component<Button>();
        b->on_click = {bind("Pick", 1)};
        b->add_listener([] { UiTestRecorder::journal.push_back("listener"); });
        // Runs after the binding and the listener are attached, so an empty journal means that the
        // click was refused and not that nothing was there to call.
        c.prepare(*b);
        b->click();
        EXPECT_TRUE(UiTestRecorder::journal.empty());
    }
}

TEST_F(UiWidgets, AFailingListenerIsLoggedAndTheClickGoesOn) {
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so it has to be removed before the test
    // returns. That is done ahead of the ASSERT below, which can leave the function early.
    int sink = Log::add_sink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    auto* b = scene.create("Shop", canvas)->add_component<Button>();
    b->on_click = {bind("Pick", 2)};
    // Left empty on purpose: using it inside the listener is the failure. click() has to contain
    // it, log one line with the button's path, and still run the binding.
    Handle<Object> gone;
    b->add_listener([&gone] { gone->set_active(false); });
    b->click();
    Log::remove_sink(sink);
    EXPECT_EQ(UiTestRecorder::journal, (Journal{"Pick 2"}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Canvas/Shop"), std::string::npos) << lines[0];
}

// --- sliders and toggles -----------------------------------------------------------

TEST_F(UiWidgets, ASliderClampsItsValueAndNotifiesOnlyWhenItChanges) {
    auto* s = scene.create("Volume", canvas)->add_component<Slider>();
    s->on_value_changed = {bind("Volume")};  // no fixed argument: the new value
    std::vector<float> heard;
    // A listener and a binding are both attached, so every step checks the two ways of hearing
    // about a change.
    s->listeners.push_back([&](float v) { heard.push_back(v); });
    struct Step {
        float set, value;
        bool notifies;
    } steps[] = {
        {0.5f, 0.5f, true},  {0.5f, 0.5f, false},
        {3.0f, 1.0f, true},  {7.0f, 1.0f, false},  // still clamped to the top: nothing changed
        {-2.0f, 0.0f, true}, {0.0f, 0.0f, false},
    };
    // The steps share one slider, so each starts from the value the last one left. Setting 3 moves
    // 0.5 to 1 and notifies; setting 7 also clamps to 1, equals the current value and stays
    // silent. The comparison is made after clamping.
    for (auto& st : steps) {
        SCOPED_TRACE(st.set);
        std::size_t before = heard.size();
        UiTestRecorder::journal.clear();
        s->set_value(st.set);
        EXPECT_FLOAT_EQ(s->value(), st.value);
        EXPECT_EQ(heard.size() - before, st.notifies ? 1u : 0u);
        if (st.notifies) {
            EXPECT_FLOAT_EQ(heard.back(), st.value);
            EXPECT_EQ(UiTestRecorder::journal, (Journal{"Volume " + std::to_string(st.value).substr(0, 4)}));
        } else {
            EXPECT_TRUE(UiTestRecorder::journal.empty());
        }
    }
}

TEST_F(UiWidgets, ASliderRangeFollowsItsMaximumAndWholeNumbers) {
    auto* s = scene.create("Time", canvas)->add_component<Slider>();
    // The range has to be widened first: the earlier test shows a fresh slider clamping to 1, so
    // 60 would not be stored.
    s->set_max_value(60);
    s->set_value(60);
    EXPECT_FLOAT_EQ(s->value(), 60);
    s->set_max_value(30);  // the value is pulled into the new range
    EXPECT_FLOAT_EQ(s->value(), 30);
    s->whole_numbers = true;
    // 12.5 lies exactly between 12 and 13 and goes to the even 12. Rounding halves upwards would
    // give 13 and break this check.
    s->set_value(12.5f);
    EXPECT_FLOAT_EQ(s->value(), 12);  // halves go to the even neighbour
    s->set_value(13.6f);
    EXPECT_FLOAT_EQ(s->value(), 14);
    // Skipping the notification does not skip the range: 99 is still cut to the maximum of 30.
    s->set_value_without_notify(99);
    EXPECT_FLOAT_EQ(s->value(), 30);
}

TEST_F(UiWidgets, AToggleNotifiesListenersThenBindingsWithItsNewState) {
    auto* t = scene.create("Sound", canvas)->add_component<Toggle>();
    t->on_value_changed = {bind("Sound")};
    t->listeners.push_back([](bool on) { UiTestRecorder::journal.push_back(on ? "listener on" : "listener off"); });
    // Three calls give only two changes, because the second one repeats the current state. Each
    // change writes two entries, the listener's before the binding's.
    t->set_on(true);
    t->set_on(true);
    t->set_on(false);
    EXPECT_EQ(UiTestRecorder::journal, (Journal{"listener on", "Sound on", "listener off", "Sound off"}));
}

// --- joystick and touch field --------------------------------------------------------

TEST_F(UiWidgets, TheJoystickClampsToLengthOneAndPointerUpReleasesIt) {
    auto* j = scene.create("LeftJoystick", canvas)->add_component<Joystick>();
    struct Case {
        Vec2 in, out;
    } cases[] = {{{0.3f, -0.4f}, {0.3f, -0.4f}}, {{3, 4}, {0.6f, 0.8f}}, {{-2, 0}, {-1, 0}}, {{0, 0}, {0, 0}}};
    // Only inputs longer than one are scaled, and they keep their direction: (3, 4) has length 5
    // and becomes (0.6, 0.8), while (0.3, -0.4) has length 0.5 and passes unchanged. Zero has no
    // direction and must stay zero.
    for (auto& c : cases) {
        j->set_input(c.in);
        EXPECT_NEAR(j->Horizontal(), c.out.x, 1e-6f);
        EXPECT_NEAR(j->Vertical(), c.out.y, 1e-6f);
    }
    // Moves the stick off centre first, since the last case above left it at zero and the release
    // would otherwise prove nothing.
    j->set_input({0.5f, 0.5f});
    j->OnPointerUp();
    EXPECT_EQ(j->Direction(), Vec2(0, 0));
}

TEST_F(UiWidgets, ATouchDragIsSeenByThatFramesCodeAndGoneTheNextFrame) {
    auto* field = scene.create("TouchField", canvas)->add_component<TouchField>();
    auto* reader = receiver->add_component<UiTestDragReader>();
    reader->field = field;
    std::string why;
    // This hook runs inside tick() before the behaviours update, so a drag made here can be read
    // in the same frame.
    engine.on_input = [&] {
        if (engine.time.frame_count == 2) {
            ASSERT_TRUE(UiDriver::drag(scene, {0, 5}, why)) << why;
            ASSERT_TRUE(UiDriver::drag(scene, {0, 2}, why)) << why;  // two drags in a frame add up
        }
    };
    // Four ticks give four entries. The second holds 5 + 2 = 7, and the third is back to 0 because
    // the distance lasts for one frame only.
    for (int i = 0; i < 4; ++i) engine.tick(1 / 60.0f);
    EXPECT_EQ(reader->seen, (std::vector<float>{0, 7, 0, 0}));
}

// --- the driver ------------------------------------------------------------------------

TEST_F(UiWidgets, TheDriverClicksTheButtonAtAPathWithSpaces) {
    Object* panel = scene.create("Game Over", canvas);
    auto* b = scene.create("Retry", panel)->add_component<Button>();
    b->on_click = {bind("Pick", 9)};
    std::string why;
    EXPECT_TRUE(UiDriver::click(scene, "Canvas/Game Over/Retry", why)) << why;
    EXPECT_EQ(UiTestRecorder::journal, (Journal{"Pick 9"}));
}

TEST_F(UiWidgets, TheDriverSaysWhyAClickCannotHappen) {
    Object* panel = scene.create("Pause", canvas);
    scene.create("Label", panel);
    auto* hidden = scene.create("Resume", panel)->add_component<Button>();
    Object* off = scene.create("Off", canvas);
    // This button is itself enabled and interactable; only its parent is switched off below. The
    // lookup still finds it, so the reason given is "not active" and not a missing object.
    scene.create("Quit", off)->add_component<Button>();
    off->set_active(false);
    hidden->interactable = false;
    struct Case {
        const char* path;
        const char* why;
    } cases[] = {
        {"Canvas/Pause/Nothing", "no object at \"Canvas/Pause/Nothing\""},
        {"Canvas/Pause/Label", "\"Canvas/Pause/Label\" has no button"},
        {"Canvas/Off/Quit", "the button at \"Canvas/Off/Quit\" is not active"},
        {"Canvas/Pause/Resume", "the button at \"Canvas/Pause/Resume\" is not interactable"},
    };
    for (auto& c : cases) {
        // A fresh string for each case, so a reason left from the case before cannot satisfy the
        // comparison.
        std::string why;
        EXPECT_FALSE(UiDriver::click(scene, c.path, why)) << c.path;
        EXPECT_EQ(why, c.why);
    }
}

TEST_F(UiWidgets, TheDriverMovesEveryLiveJoystickAndReportsWhenThereIsNone) {
    std::string why;
    EXPECT_FALSE(UiDriver::stick(scene, {1, 0}, why));
    EXPECT_EQ(why, "no live joystick");
    auto* a = scene.create("A", canvas)->add_component<Joystick>();
    auto* b = scene.create("B", canvas)->add_component<Joystick>();
    auto* off = scene.create("C", canvas)->add_component<Joystick>();
    off->set_enabled(false);
    // The driver's input passes through the joystick's own clamp, so (0, 2) arrives as (0, 1). The
    // disabled joystick is skipped but does not make the call fail.
    EXPECT_TRUE(UiDriver::stick(scene, {0, 2}, why));
    EXPECT_EQ(a->Direction(), Vec2(0, 1));
    EXPECT_EQ(b->Direction(), Vec2(0, 1));
    EXPECT_EQ(off->Direction(), Vec2(0, 0));
    EXPECT_TRUE(UiDriver::release(scene, why));
    EXPECT_EQ(a->Direction(), Vec2(0, 0));
}

TEST_F(UiWidgets, ATouchAreaSendsPixelPositionsToListenersThenPointerHandlers) {
    Object* area_obj = scene.create("SwipeArea", canvas);
    auto* area = area_obj->add_component<TouchArea>();
    area_obj->add_component<UiTestRecorder>();
    // A second recorder on the same object shares the journal, so if it were called while
    // disabled, each event would leave two handler entries instead of one.
    auto* off = area_obj->add_component<UiTestRecorder>();
    off->set_enabled(false);  // a disabled handler hears nothing
    area->listeners.push_back([](TouchArea::Event e, Vec2) {
        // Only the end of a drag is told apart here; begin and click both write "listener". The
        // entries that follow from the pointer handler show which event it was.
        UiTestRecorder::journal.push_back(e == TouchArea::Event::end_drag ? "listener end" : "listener");
    });
    std::string why;
    EXPECT_TRUE(UiDriver::pointer(scene, "begin-drag", {100, 200}, "Canvas/SwipeArea", why)) << why;
    EXPECT_TRUE(UiDriver::pointer(scene, "end-drag", {130, 421}, "Canvas/SwipeArea", why)) << why;
    EXPECT_TRUE(UiDriver::pointer(scene, "click", {5, 6}, "Canvas/SwipeArea", why)) << why;
    EXPECT_EQ(UiTestRecorder::journal,
              (Journal{"listener", "begin 100,200", "listener end", "end 130,421", "listener", "click 5,6"}));
    // An event name the driver does not know is refused, and the reason has to contain that name
    // so that a script's author can find the mistake.
    EXPECT_FALSE(UiDriver::pointer(scene, "tap", {0, 0}, "Canvas/SwipeArea", why));
    EXPECT_NE(why.find("tap"), std::string::npos);
}

TEST_F(UiWidgets, TheDriverSetsSlidersAndTogglesAtTheirPaths) {
    auto* s = scene.create("Volume", canvas)->add_component<Slider>();
    auto* t = scene.create("Mute", canvas)->add_component<Toggle>();
    std::string why;
    EXPECT_TRUE(UiDriver::slider(scene, "Canvas/Volume", 0.25f, why)) << why;
    EXPECT_TRUE(UiDriver::toggle(scene, "Canvas/Mute", true, why)) << why;
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    EXPECT_TRUE(t->is_on());
    // The object exists but carries a toggle, so the lookup succeeds and the missing component
    // type is what gets reported.
    EXPECT_FALSE(UiDriver::slider(scene, "Canvas/Mute", 1, why));
    EXPECT_EQ(why, "\"Canvas/Mute\" has no slider");
}

TEST(WidgetRect, AnchorsPlaceTheRectangleOnTheScreen) {
    Log::set_echo(false);
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    auto* b = engine.start_empty_scene().create("B")->add_component<Button>();
    // Anchors are fractions of the screen size handed to rect(): 0.25 and 0.75 of 1280 give 320
    // and 960, and 0.1 and 0.2 of 720 give 72 and 144.
    b->anchor_min = {0.25f, 0.1f};
    b->anchor_max = {0.75f, 0.2f};
    float x0, y0, x1, y1;
    b->rect(1280, 720, x0, y0, x1, y1);
    EXPECT_FLOAT_EQ(x0, 320);
    EXPECT_FLOAT_EQ(y0, 72);
    EXPECT_FLOAT_EQ(x1, 960);
    EXPECT_FLOAT_EQ(y1, 144);
    EXPECT_TRUE(b->contains({640, 100}, 1280, 720));
    // Same x as the point above, but y = 150 is past the lower edge at 144, so only the vertical
    // bound decides.
    EXPECT_FALSE(b->contains({640, 150}, 1280, 720));
}

// --- from a scene file ---------------------------------------------------------------------

TEST(WidgetsFromSceneFiles, FieldsAndBindingsComeFromTheirReflectedNames) {
    Log::set_echo(false);
    // This test does not use the fixture, so it has to empty the shared journal itself.
    UiTestRecorder::journal.clear();
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    Scene scene(engine, "UiSample");
    // The keys are the reflected names, such as "fontSize" for font_size. Bindings name their
    // target object and a "Type.Operation" pair. The slider's value of 12 is above its maximum of
    // 10 on purpose, and its binding has no "arg", so it passes on the new value.
    const char* text = R"({"objects": [
      {"name": "Receiver", "components": [{"type": "UiTestRecorder"}]},
      {"name": "Canvas", "children": [
        {"name": "Title", "components": [{"type": "Text", "text": "Tamburo", "fontSize": 40, "align": "left",
                                          "color": [1, 0, 0], "anchorMin": [0.1, 0.8], "anchorMax": [0.9, 0.95], "layer": 2}]},
        {"name": "Start", "components": [{"type": "Button", "label": "Start", "interactable": true,
                                          "onClick": [{"target": "Receiver", "call": "UiTestRecorder.Pick", "arg": 4}]}]},
        {"name": "Volume", "components": [{"type": "Slider", "minValue": 0, "maxValue": 10, "value": 12, "wholeNumbers": true,
                                           "onValueChanged": [{"target": "Receiver", "call": "UiTestRecorder.Volume"}]}]},
        {"name": "Sound", "components": [{"type": "Toggle", "label": "Sound", "isOn": true}]},
        {"name": "Stick", "components": [{"type": "Joystick"}]},
        {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.5}]}
      ]}
    ]})";
    ContentError err;
    // An ASSERT, because the lookups below use their results without a null check and need the
    // whole scene to be built.
    ASSERT_TRUE(build_scene(engine, scene, text, "scenes/UiSample.json", err)) << err.text();
    scene.start();
    auto* title = scene.find_path("Canvas/Title")->get_component<Text>();
    EXPECT_EQ(title->text, "Tamburo");
    EXPECT_EQ(title->font_size, 40);
    EXPECT_EQ(title->align, "left");
    EXPECT_EQ(title->layer, 2);
    EXPECT_EQ(title->anchor_min, Vec2(0.1f, 0.8f));
    auto* volume = scene.find_path("Canvas/Volume")->get_component<Slider>();
    EXPECT_FLOAT_EQ(volume->value(), 10);  // brought into its range without a notification
    // The slider was loaded with a live binding and a value that had to be clamped, so a
    // notification during loading or start would show up here.
    EXPECT_TRUE(UiTestRecorder::journal.empty());
    EXPECT_TRUE(scene.find_path("Canvas/Sound")->get_component<Toggle>()->is_on());
    EXPECT_FLOAT_EQ(scene.find_path("Canvas/Bar")->get_component<Image>()->fill_amount, 0.5f);

    std::string why;
    ASSERT_TRUE(UiDriver::click(scene, "Canvas/Start", why)) << why;
    // The slider uses whole numbers, so 3.4 is stored as 3 and the binding reports "Volume 3.00".
    ASSERT_TRUE(UiDriver::slider(scene, "Canvas/Volume", 3.4f, why)) << why;
    EXPECT_EQ(UiTestRecorder::journal, (Journal{"Pick 4", "Volume 3.00"}));

    // The joystick's pointer-up is an operation a binding or a script can call.
    auto* stick = scene.find_path("Canvas/Stick")->get_component<Joystick>();
    stick->set_input({1, 0});
    auto ops = operations_of(*stick);
    // Checked first because the next line calls through the result.
    ASSERT_TRUE(find_operation(ops, "OnPointerUp"));
    find_operation(ops, "OnPointerUp")->call(*stick, {});
    EXPECT_EQ(stick->Direction(), Vec2(0, 0));
}

// --- sprites -------------------------------------------------------------------------------

TEST(SpriteLoading, TheLevelPicturesLoadAsRgba) {
    Log::set_echo(false);
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    auto paths = engine.resources().sprite_paths("Levels");
    if (paths.empty()) GTEST_SKIP() << "no level pictures in content/sprites/Levels yet";
    // The loader is asked by type name and the result is cast to Sprite, so a null here covers
    // both a failed load and an asset of another type.
    auto sprite = std::dynamic_pointer_cast<Sprite>(engine.assets().load("sprite", paths.front()));
    ASSERT_TRUE(sprite);
    EXPECT_GT(sprite->width, 0);
    EXPECT_GT(sprite->height, 0);
    // The size comes from the header; the pixels wait until the picture is first drawn.
    EXPECT_FALSE(sprite->decoded());
    EXPECT_TRUE(sprite->rgba.empty());
    ASSERT_TRUE(sprite->decode());
    // Four bytes per pixel. Casting the width first makes the whole product std::size_t, so it is
    // not computed in int.
    EXPECT_EQ(sprite->rgba.size(), static_cast<std::size_t>(sprite->width) * sprite->height * 4);
}

TEST(SpriteLoading, APictureDamagedBeforeItIsDrawnIsLoggedAndDrawsNothing) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    fs::create_directories(dir / "sprites");
    // Works on a copy, because the file is cut short below and the game's own content must stay
    // whole.
    fs::copy_file(fs::path(TAMBURO_CONTENT_DIR) / "sprites" / "Levels" / "Game_1.png", dir / "sprites" / "p.png");
    ContentAssets assets(dir.path());
    auto sprite = std::dynamic_pointer_cast<Sprite>(assets.load("sprite", "sprites/p.png"));
    ASSERT_TRUE(sprite);
    EXPECT_GT(sprite->width, 0);
    // Cut only after loading, when the size is already known. The PNG signature and header chunk
    // take 8 + 25 = 33 bytes, so 40 bytes keep the header and lose the pixel data, and the failure
    // comes from decode().
    fs::resize_file(dir / "sprites" / "p.png", 40);
    // Capturing starts after the load, so the counts below cover only what the decode attempts
    // write.
    test::LogCapture log;
    EXPECT_FALSE(sprite->decode());
    EXPECT_EQ(log.count("cannot decode sprite"), 1) << log.all();
    EXPECT_TRUE(sprite->rgba.empty());
    // The second attempt fails again but adds no line, so a picture that is asked for repeatedly
    // does not fill the log.
    EXPECT_FALSE(sprite->decode());  // told once
    EXPECT_EQ(log.lines().size(), 1u) << log.all();
}

TEST(SpriteLoading, ADamagedPictureIsRefusedWithAReason) {
    const std::uint8_t png_start_only[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
    std::string why;
    EXPECT_FALSE(decode_sprite(png_start_only, sizeof png_start_only, why));
    EXPECT_NE(why.find("not a readable picture"), std::string::npos) << why;
    // Empty input with a null pointer has to be refused like any other unreadable data, without
    // being read.
    EXPECT_FALSE(decode_sprite(nullptr, 0, why));
}

}  // namespace
}  // namespace tamburo
