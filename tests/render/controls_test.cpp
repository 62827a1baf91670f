// The desktop's controls: keys, mouse, fingers and game controllers turned
// into what a phone player does with the on-screen widgets.
#include "app/desktop/controls.h"

#include <memory>
#include <optional>

#include "app/runner/recorder.h"
#include "engine/core/binding.h"
#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/render/advert_overlay.h"
#include "engine/render/inspector.h"
#include "engine/ui/input.h"
#include "engine/ui/raw_keys.h"
#include "engine/ui/widgets.h"
#include "render_fixture.h"

namespace tamburo::test {
namespace {

// Feeds hand-made SDL events to the desktop controls and checks what the on-screen joystick, the
// buttons, the engine's input and the pause state make of them. Events go straight to the handler,
// without a window's event loop. Clicks, touches and pauses take effect as the event is handled,
// while held keys and a controller's stick reach the joystick only when the controls are updated,
// so those tests call update before reading it. Every test starts with one joystick at the lower
// left, one jump button at the lower right, and a record of clicks and pauses.
class ControlsTest : public RenderTest {
protected:
    ControlsTest() {
        stick = make<Joystick>("Joystick", {0, 0}, {0.3f, 0.5f});
        // Anchors are fractions of the window counted from the bottom. In 1280 by 720 this button
        // spans x 1024 to 1280 and, measured from the top, y 504 to 720, so the mouse clicks at
        // (1200, 650) below hit it.
        jump = make<Button>("JumpButton", {0.8f, 0}, {1, 0.3f});
        jump->hotkey = "space";
        jump->add_listener([this] { ++jumps; });
        // Stores each change in order, so tests can check the whole history and not just the final
        // state.
        engine.app().on_pause = [this](bool p) { pauses.push_back(p); };
    }
    template <class W>
    W* make(const char* name, Vec2 min, Vec2 max) {
        auto* w = scene->create(name)->add_component<W>();
        w->anchor_min = min;
        w->anchor_max = max;
        return w;
    }
    void send(const SDL_Event& e) { controls.handle(e, engine, screen); }
    void key(SDL_Keycode k, bool down, bool repeat = false) {
        SDL_Event e{};
        // The event starts zeroed, so any field not set here, such as the modifiers, reads as
        // none.
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        send(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;  // 0..1 of the window, y from the top
        e.tfinger.y = y;
        send(e);
    }
    void window_event(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        send(e);
    }

    DesktopControls controls{renderer};
    DesktopControls::Screen screen;
    Joystick* stick = nullptr;
    Button* jump = nullptr;
    int jumps = 0;
    std::vector<bool> pauses;
};

TEST_F(ControlsTest, WasdAndTheArrowsPushTheJoystick) {
    key(SDLK_w, true);
    controls.update(engine);
    EXPECT_EQ(stick->Direction(), (Vec2{0, 1}));
    EXPECT_TRUE(engine.input().key("w"));
    key(SDLK_RIGHT, true);
    controls.update(engine);
    // Two keys held at once give a direction of length 1, not 1.41: up and right become 1 / √2,
    // about 0.7071, on each axis.
    EXPECT_NEAR(stick->Horizontal(), 0.7071f, 1e-3f);
    EXPECT_NEAR(stick->Vertical(), 0.7071f, 1e-3f);
    key(SDLK_w, false);
    key(SDLK_RIGHT, false);
    // Letting go of the last key must bring the stick back to zero, unlike the next test, where no
    // key was ever pressed and update must not touch it.
    controls.update(engine);
    EXPECT_EQ(stick->Direction(), Vec2{});
}

TEST_F(ControlsTest, KeysLeaveAJoystickAloneWhenNobodyPressesThem) {
    stick->set_input({0.3f, 0.3f});  // a script or a finger set it
    controls.update(engine);
    EXPECT_EQ(stick->Direction(), (Vec2{0.3f, 0.3f}));
}

TEST_F(ControlsTest, SpaceClicksTheJumpButtonOncePerPress) {
    key(SDLK_SPACE, true);
    // A held key makes the system send further key-down events marked as repeats; only the first
    // may click.
    key(SDLK_SPACE, true, /*repeat*/ true);
    key(SDLK_SPACE, false);
    EXPECT_EQ(jumps, 1);
    // No tick has passed since the release, so the key still counts as let go in this frame.
    EXPECT_TRUE(engine.input().key_up("space"));
}

TEST_F(ControlsTest, ASceneThatTakesTheKeysRawGetsThemOnlyThroughInput) {
    // The presence of this component in the scene is what changes the handling: keys no longer
    // drive the widgets but can still be read from the input.
    scene->create("Keys")->add_component<RawKeys>();
    key(SDLK_SPACE, true);
    key(SDLK_w, true);
    key(SDLK_j, true);
    controls.update(engine);
    EXPECT_EQ(jumps, 0);
    EXPECT_EQ(stick->Direction(), Vec2{});
    EXPECT_TRUE(engine.input().key("space"));
    EXPECT_EQ(engine.input().axis("Vertical"), 1);
    key(SDLK_ESCAPE, true);
    EXPECT_EQ(pauses, std::vector<bool>{true}) << "Escape still pauses";
}

TEST_F(ControlsTest, JAndLeftCtrlClickTheButtonBoundToAttack) {
    // No hotkey on it: its binding names the action.
    Object* hero = scene->create("Player");
    auto* attack = make<Button>("AttackButton", {0.6f, 0}, {0.8f, 0.3f});
    Binding b;
    b.target = hero;
    b.component = "PlayerFullController";
    // The button has no hotkey, so this operation name is what links it to the J and left Ctrl
    // keys.
    b.operation = "Attack";
    attack->on_click.push_back(b);
    int attacks = 0;
    attack->add_listener([&] { ++attacks; });
    key(SDLK_j, true);
    key(SDLK_j, false);
    key(SDLK_LCTRL, true);
    EXPECT_EQ(attacks, 2);
    EXPECT_EQ(jumps, 0);
    // A button that names its own hotkey wins over bindings.
    attack->hotkey = "x";
    key(SDLK_LCTRL, false);
    // J was released earlier, so this is a fresh press, and the unchanged count shows that the
    // binding is ignored once the button has a hotkey of its own.
    key(SDLK_j, true);
    EXPECT_EQ(attacks, 2);
}

TEST_F(ControlsTest, EscapePausesAndResumes) {
    key(SDLK_ESCAPE, true);
    EXPECT_TRUE(engine.app().paused());
    key(SDLK_ESCAPE, false);
    // Play still shows (a game resumed by its own button): Escape pauses afresh.
    key(SDLK_ESCAPE, true);
    key(SDLK_ESCAPE, false);
    EXPECT_TRUE(engine.app().paused());
    // The pause panel over the controls: Escape resumes.
    Object* panel = scene->create("PausePanel");
    auto* resume = make<Button>("Resume", {0.3f, 0.3f}, {0.7f, 0.7f});
    resume->object().set_parent(panel);
    key(SDLK_ESCAPE, true);
    EXPECT_FALSE(engine.app().paused());
    // The first Escape pauses. The second finds the game paused but no Resume button, so it
    // resumes and pauses again, which adds false and true. The third finds Resume and adds the
    // last false.
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ControlsTest, LosingTheWindowPausesAndLetsGoOfEverything) {
    key(SDLK_w, true);
    finger(SDL_FINGERDOWN, 1, 0.15f, 0.75f);
    finger(SDL_FINGERMOTION, 1, 0.15f, 0.6f);
    EXPECT_GT(stick->Vertical(), 0);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(engine.app().paused());
    EXPECT_FALSE(engine.input().key("w"));
    EXPECT_EQ(stick->Direction(), Vec2{});
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(engine.app().paused()) << "a stage paused by the focus stays paused until the player resumes";
    EXPECT_EQ(pauses, std::vector<bool>{true});
}

// Losing the focus pauses play only, as a desktop game does; coming back
// leaves a paused stage paused. Elsewhere (a menu, a panel) it changes nothing
// the player sees, and coming back leaves no pause behind.
TEST_F(ControlsTest, TheFocusPausesPlayAndComingBackLeavesItPaused) {
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(pauses, std::vector<bool>{true});
    // The player resumes with the stage's own button: the game plays, the application is still paused.
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true})) << "paused afresh";
    // The pause panel over the stage: leaving and coming back keeps it as it is.
    Object* panel = scene->create("PausePanel");
    make<Button>("Resume", {0.3f, 0.3f}, {0.7f, 0.7f})->object().set_parent(panel);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(engine.app().paused());
    // A menu that was not paused: the application is told, and told again on the way back.
    engine.app().set_paused(false);
    pauses.clear();
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(engine.app().paused());
}

TEST_F(ControlsTest, FingersWorkTheStickAndAButtonTogether) {
    // The stick covers x 0..0.3, y 0.5..1 of the window from the top; its centre is (0.15, 0.75).
    finger(SDL_FINGERDOWN, 11, 0.15f, 0.75f);
    // Moves the finger up by 0.1 of the window's height, 72 of 720 pixels, which is a fifth of the
    // stick's own height.
    finger(SDL_FINGERMOTION, 11, 0.15f, 0.65f);
    // The second finger has its own id, so pressing and lifting it clicks the button without
    // disturbing the one that holds the stick.
    finger(SDL_FINGERDOWN, 12, 0.9f, 0.9f);
    finger(SDL_FINGERUP, 12, 0.9f, 0.9f);
    EXPECT_EQ(jumps, 1);
    EXPECT_GT(stick->Vertical(), 0.3f);
    finger(SDL_FINGERUP, 11, 0.15f, 0.65f);
    EXPECT_EQ(stick->Direction(), Vec2{});
}

TEST_F(ControlsTest, MouseClicksPressButtonsButTouchCopiesDoNot) {
    auto click = [&](Uint32 which) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 1200;  // the jump button, in window coordinates (1280 x 720)
            e.button.y = 650;
            send(e);
        }
    };
    click(0);
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(engine.input().mouse_button_up(0));
    // SDL can turn a touch into mouse events as well, marked with this id. The finger events
    // already do the work, so acting on the copies would click twice.
    click(SDL_TOUCH_MOUSEID);
    EXPECT_EQ(jumps, 1);
}

TEST_F(ControlsTest, WhatThePlayerDoesIsRecordedAsAScript) {
    ScriptRecorder recorder(engine);
    // The controls keep a pointer to this local recorder, so it has to be taken away again before
    // the test ends, because the controls outlive it.
    controls.set_recorder(&recorder);
    key(SDLK_w, true);
    key(SDLK_w, true, /*repeat*/ true);
    key(SDLK_F1, true);  // the window's own key: no part of the game
    SDL_Event e{};
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 1200;
        e.button.y = 650;
        send(e);
    }
    // Moves the clock by one frame, so the later lines of the script carry the time 0.016667 and
    // the earlier ones 0.
    engine.tick(1.0f / 60);
    finger(SDL_FINGERDOWN, 77, 0.15f, 0.75f);
    finger(SDL_FINGERMOTION, 77, 0.15f, 0.625f);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    controls.set_recorder(nullptr);
    const std::string script = recorder.text(1, 1.0 / 60, "Test");
    // Script positions are pixels from the bottom left: the click at y 650 becomes 720 - 650 = 70,
    // and the finger at (0.15, 0.75) becomes 192 and 180. Finger 77 is written as 1, and a press
    // and release in one place become a tap. Losing focus writes the key release, the touch cancel
    // and the pause, in that order.
    EXPECT_EQ(script,
              "# recorded in the tamburo window; play it back with\n"
              "# tamburo --headless --scene Test --seed 1 --dt 0.016666666666666666 --script FILE\n"
              "# seed 1, frame time 0.016666666666666666 s\n"
              "0.000000 key w down\n"
              "0.000000 tap 1200 70\n"
              "0.016667 touch down 192 180 1\n"
              "0.016667 touch move 192 270 1\n"
              "0.016667 key w up\n"
              "0.016667 touch cancel\n"
              "0.016667 pause on\n");
    EXPECT_EQ(jumps, 1) << "recording changes nothing the player does";
}

TEST_F(ControlsTest, AControllerStickAndButtonsPlayToo) {
    auto axis = [&](Uint8 which, Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = which;
        e.caxis.value = v;
        send(e);
    };
    auto button = [&](Uint8 which) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = which;
        send(e);
    };
    // SDL reports up as negative, while the joystick's up is positive, so the sign must flip on
    // the way.
    axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed away from the player
    controls.update(engine);
    EXPECT_NEAR(stick->Vertical(), 1, 1e-3f);
    // About 6% of the full range of 32767, which falls inside the dead zone and must read as
    // exactly zero.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 2000);  // resting thumb
    controls.update(engine);
    EXPECT_EQ(stick->Direction(), Vec2{});
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(jumps, 1);
    button(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(engine.app().paused());
}

// On a menu the controller alone works the buttons: the cross or the stick
// moves the focus, A presses the focused button, B the screen's Back.
TEST_F(ControlsTest, AControllerAloneWorksAMenu) {
    auto button = [&](Uint8 which) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = which;
        send(e);
    };
    Object* board = scene->create("Board");
    std::vector<std::string> clicked;
    // The buttons are stacked from top to bottom at 0.6, 0.45 and 0.3, so one step down from Play
    // leads to Shop.
    for (auto [name, y] : {std::pair{"Play", 0.6f}, {"Shop", 0.45f}, {"Back", 0.3f}}) {
        auto* b = make<Button>(name, {0.4f, y}, {0.6f, y + 0.1f});
        b->object().set_parent(board);
        // The name is copied into a string of the lambda's own, since the listener runs after the
        // loop variables are gone.
        b->add_listener([&clicked, name = std::string(name)] { clicked.push_back(name); });
    }
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the focus on Play
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Shop"}));
    EXPECT_EQ(jumps, 0) << "A on a menu presses its button, not the jump";
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(clicked.back(), "Back");
    EXPECT_FALSE(engine.app().paused());
}

TEST_F(ControlsTest, WindowKeysAskTheWindow) {
    key(SDLK_F1, true);
    EXPECT_TRUE(renderer.inspector().open);
    key(SDLK_F11, true);
    key(SDLK_F12, true);
    EXPECT_TRUE(controls.take_fullscreen());
    EXPECT_TRUE(controls.take_screenshot());
    // Asking takes the request away, so one press of F12 gives one screenshot.
    EXPECT_FALSE(controls.take_screenshot());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    send(quit);
    EXPECT_TRUE(controls.take_quit());
}

TEST_F(ControlsTest, EventsPushedThroughSdlsQueueArrive) {
    // The queue needs SDL's event subsystem running, which the other tests can do without. The
    // quit call at the end balances this one.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    SDL_Event got;
    while (SDL_PollEvent(&got)) send(got);
    EXPECT_EQ(jumps, 1);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(ControlsTest, TheInspectorShowsTheSceneWithoutTroubleAndDrawsOverIt) {
    renderer.inspector().open = true;
    renderer.inspector().select(&stick->object());
    draw();
    draw();
    EXPECT_GT(renderer.stats().ui_draw_calls, 0);
    EXPECT_EQ(log.errors(), 0) << log.all();
}

}  // namespace
}  // namespace tamburo::test

namespace tamburo::test {
namespace {

// The window's advert card takes the keys and the controller's buttons as a
// board of one button would; nothing of them reaches the game underneath.
TEST_F(ControlsTest, TheAdvertCardTakesTheKeysAndTheControllerButtons) {
    struct Press {
        bool pad;  // a controller button, else a key
        int code;
    };
    struct Case {
        const char* what;
        std::vector<Press> presses;
        bool after_countdown;
        std::optional<AdResult> result;  // nullopt: the card is still up
    };
    const Case cases[] = {
        {"Enter twice on Skip", {{false, SDLK_RETURN}, {false, SDLK_RETURN}}, false, AdResult::skipped},
        {"Enter twice on Close", {{false, SDLK_RETURN}, {false, SDLK_RETURN}}, true, AdResult::finished},
        {"Enter once only rings the button", {{false, SDLK_RETURN}}, false, std::nullopt},
        {"Escape", {{false, SDLK_ESCAPE}}, false, AdResult::skipped},
        {"Escape on Close", {{false, SDLK_ESCAPE}}, true, AdResult::finished},
        {"controller B", {{true, SDL_CONTROLLER_BUTTON_B}}, false, AdResult::skipped},
        {"controller A twice on Close",
         {{true, SDL_CONTROLLER_BUTTON_A}, {true, SDL_CONTROLLER_BUTTON_A}},
         true,
         AdResult::finished},
        {"J and Tab", {{false, SDLK_j}, {false, SDLK_TAB}}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double now = 0;
        auto owned = std::make_unique<OverlayAdverts>([&now] { return now; });
        OverlayAdverts& adverts = *owned;
        engine.set_adverts(std::move(owned));
        adverts.initialize("game", true);
        adverts.tick();
        std::vector<AdResult> results;
        adverts.show("rewardedVideo", [&](AdResult r) { results.push_back(r); });
        controls.set_blocked(true, engine);
        if (c.after_countdown) now += kTestAdvertSeconds;
        adverts.tick();
        jumps = 0;
        pauses.clear();
        for (const Press& p : c.presses) {
            if (p.pad) {
                SDL_Event e{};
                e.type = SDL_CONTROLLERBUTTONDOWN;
                e.cbutton.button = static_cast<Uint8>(p.code);
                send(e);
            } else {
                key(p.code, true);
                key(p.code, false);
            }
        }
        adverts.tick();
        controls.set_blocked(adverts.state().showing(), engine);
        EXPECT_EQ(adverts.state().showing(), !c.result.has_value());
        EXPECT_EQ(results, c.result ? std::vector<AdResult>{*c.result} : std::vector<AdResult>{});
        EXPECT_EQ(jumps, 0) << "the jump button under the card";
        EXPECT_TRUE(pauses.empty()) << "the pause under the card";
        EXPECT_FALSE(engine.input().key("return"));
    }
}

}  // namespace
}  // namespace tamburo::test
