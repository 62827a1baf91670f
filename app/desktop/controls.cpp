#include "app/desktop/controls.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/runner/recorder.h"
#include "app/runner/script.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/render/inspector.h"
#include "engine/render/renderer.h"
#include "engine/ui/focus.h"
#include "engine/ui/input.h"
#include "engine/ui/widgets.h"

namespace tamburo {

namespace {

// Stick travel below this is the thumb resting.
constexpr float kDeadZone = 0.2f;
// Mouse motion in pixels to "Mouse X" / "Mouse Y" units.
constexpr float kMouseAxisScale = 0.1f;

// Lower-cases SDL's name, so "F11" becomes the "f11" that key_event() compares with. The cast to
// unsigned char is needed because std::tolower is undefined for negative values, which bytes of
// non-ASCII key names can be.
std::string key_name(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Touches also arrive as mouse events; the finger events carry them.
bool mouse_from_touch(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            return e.motion.which == SDL_TOUCH_MOUSEID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return e.button.which == SDL_TOUCH_MOUSEID;
        case SDL_MOUSEWHEEL:
            return e.wheel.which == SDL_TOUCH_MOUSEID;
        default:
            return false;
    }
}

// What still gets through while an advert covers the screen: the window's own business.
bool reaches_a_blocked_window(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_WINDOWEVENT:
        case SDL_KEYDOWN:  // F1, F11 and F12, and the keys of the advert's card
        case SDL_KEYUP:
        case SDL_CONTROLLERBUTTONDOWN:  // the card's keys too
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            return true;
        default:
            return false;
    }
}

// A pixel of the window's drawable on the 1280 x 720 reference screen that scripts use.
Vec2 reference_pixel(Vec2 p, const DesktopControls::Screen& s) {
    // On a 2560 x 1440 drawable, (640, 360) becomes (320, 180). A side of zero size leaves its
    // coordinate unscaled instead of dividing by zero.
    return {s.width > 0 ? p.x * kScriptScreenWidth / static_cast<float>(s.width) : p.x,
            s.height > 0 ? p.y * kScriptScreenHeight / static_cast<float>(s.height) : p.y};
}

}  // namespace

// SDL reports the mouse in window coordinates with y growing downwards; the result is in drawable
// pixels with y growing upwards. With a 1280 x 720 window on a 2560 x 1440 drawable, (100, 100) is
// scaled by 2 and flipped to (200, 1240).
Vec2 DesktopControls::pixel(float x, float y, const Screen& s) const {
    const float sx = s.window_width > 0 ? static_cast<float>(s.width) / s.window_width : 1;
    const float sy = s.window_height > 0 ? static_cast<float>(s.height) / s.window_height : 1;
    return {x * sx, static_cast<float>(s.height) - y * sy};
}

void DesktopControls::handle(const SDL_Event& e, Engine& engine, const Screen& screen) {
    if (mouse_from_touch(e)) return;
    if (blocked_ && !reaches_a_blocked_window(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            window_event(e.window, engine);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key_event(e.key, engine);
            break;
        case SDL_MOUSEMOTION:
            mouse_motion(e.motion, engine, screen);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouse_button(e.button, engine, screen);
            break;
        case SDL_MOUSEWHEEL:
            if (!renderer_.ui().wants_mouse())
                engine.input().add_axis("Mouse ScrollWheel", e.wheel.preciseY * kMouseAxisScale);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(e.tfinger, engine, screen);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            controller_device(e.cdevice, e.type == SDL_CONTROLLERDEVICEADDED);
            break;
        case SDL_CONTROLLERAXISMOTION:
            controller_axis(e.caxis);
            break;
        // Only the press has a case: controller_button() records press and release together, so
        // the button coming up has nothing left to do.
        case SDL_CONTROLLERBUTTONDOWN:
            controller_button(e.cbutton, engine);
            break;
        default:
            break;
    }
}

void DesktopControls::window_event(const SDL_WindowEvent& e, Engine& engine) {
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        release_everything(engine);
        // Only play pauses (the stage opens its pause panel); the story, a menu,
        // the loading screen and the panels over a stage have nothing to pause.
        bool controls_shown = false;
        Scene* scene = engine.scene();
        const bool in_play = scene && UiFocus::focusable(*scene, controls_shown).empty() && controls_shown;
        if (in_play) {
            // A game resumed by its own button is still paused for the application: pause it afresh.
            if (engine.app().paused()) pause(engine, false);
            pause(engine, true);
            paused_play_ = true;
        } else if (!engine.app().paused()) {
            pause(engine, true);
            paused_play_ = false;
        }
    } else if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        // A paused stage stays paused, its panel open, until the player resumes it.
        if (!paused_play_) pause(engine, false);
    } else if (e.event == SDL_WINDOWEVENT_LEAVE) {
        renderer_.pointer().mouse = {-1, -1};
    }
}

void DesktopControls::key_event(const SDL_KeyboardEvent& e, Engine& engine) {
    const std::string name = key_name(e.keysym.sym);
    const bool down = e.type == SDL_KEYDOWN;
    // The inspector's own keys work even while it is being typed into.
    if (down && !e.repeat) {
        if (name == "f1") renderer_.inspector().toggle();
        if (name == "f11") fullscreen_ = true;
        if (name == "f12") screenshot_ = true;
    }
    if (renderer_.ui().wants_keyboard() && down) return;
    // Keys on an advert's card are not recorded: a replay's adverts end by themselves.
    if (recorder_ && !e.repeat && !blocked_) recorder_->key(name, down);
    keys_.key(key_target(engine), name, down, e.repeat != 0);
}

void DesktopControls::mouse_motion(const SDL_MouseMotionEvent& e, Engine& engine, const Screen& screen) {
    const Vec2 p = pixel(static_cast<float>(e.x), static_cast<float>(e.y), screen);
    Input& input = engine.input();
    renderer_.pointer().mouse = p;
    input.set_mouse_position(p);
    input.add_axis("Mouse X", static_cast<float>(e.xrel) * kMouseAxisScale);
    // SDL's yrel grows downwards, hence the sign: moving 10 pixels up gives yrel -10 and adds 1.0
    // to the axis.
    input.add_axis("Mouse Y", static_cast<float>(-e.yrel) * kMouseAxisScale);
    touch(Touch::move, UiPointer::kMouse, p, engine, screen);
}

void DesktopControls::mouse_button(const SDL_MouseButtonEvent& e, Engine& engine, const Screen& screen) {
    const Vec2 p = pixel(static_cast<float>(e.x), static_cast<float>(e.y), screen);
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // Left is 0, right is 1, and every other button, the middle one included, counts as 2.
    const int button = e.button == SDL_BUTTON_LEFT ? 0 : e.button == SDL_BUTTON_RIGHT ? 1 : 2;
    renderer_.pointer().mouse = p;
    // A press on the UI stops here, but a release goes on, so that a press begun in the game still
    // ends when the cursor is over the UI by then.
    if (down && renderer_.ui().wants_mouse()) return;
    engine.input().set_mouse_position(p);
    engine.input().set_mouse_button(button, down);
    if (button == 0) touch(down ? Touch::down : Touch::up, UiPointer::kMouse, p, engine, screen);
}

void DesktopControls::finger(const SDL_TouchFingerEvent& e, Engine& engine, const Screen& screen) {
    const auto w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    // SDL gives finger positions as fractions of the window, so they scale by the drawable's size
    // without going through pixel(). On 1280 x 720, (0.25, 0.25) becomes (320, 540).
    const Vec2 p{e.x * w, h - e.y * h};
    const long id = static_cast<long>(e.fingerId);
    touch(e.type == SDL_FINGERDOWN     ? Touch::down
          : e.type == SDL_FINGERMOTION ? Touch::move
                                       : Touch::up,
          id, p, engine, screen);
}

void DesktopControls::touch(Touch what, long id, Vec2 p, Engine& engine, const Screen& screen) {
    Scene* scene = engine.scene();
    if (!scene) return;
    const auto w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    UiPointer& pointer = renderer_.pointer();
    if (recorder_) {
        // The mouse is pointer 0 of a recording, each finger on the screen the lowest number free.
        int rid = 0;
        if (id != UiPointer::kMouse) {
            auto it = finger_ids_.find(id);
            if (it == finger_ids_.end()) {
                int free = 1;
                // Each pass checks one candidate against the whole map, so the map's order does
                // not matter. With 1 and 2 taken, free moves to 2, then 3, and the third pass
                // finds 3 unused and stops. Starting at 1 keeps 0 for the mouse.
                for (bool taken = true; taken; free += taken ? 1 : 0) {
                    taken = false;
                    for (const auto& [finger, number] : finger_ids_) taken |= number == free;
                }
                it = finger_ids_.emplace(id, free).first;
            }
            rid = it->second;
        }
        const Vec2 r = reference_pixel(p, screen);
        if (what == Touch::down)
            recorder_->touch_down(rid, r);
        else if (what == Touch::move)
            recorder_->touch_move(rid, r);
        else
            recorder_->touch_up(rid, r);
        // Freed only after touch_up() has used the number; the next new finger may get it again.
        // For the mouse there is no entry and this does nothing.
        if (what == Touch::up) finger_ids_.erase(id);
    }
    // The widgets get SDL's own id and the drawable's pixels; the small numbers and reference
    // pixels are for the recording only.
    if (what == Touch::down)
        pointer.down(id, p, *scene, w, h);
    else if (what == Touch::move)
        pointer.move(id, p, *scene, w, h);
    else
        pointer.up(id, p, *scene, w, h);
}

// The field e.which means two things: a device index when a pad is added, an instance id when one
// is removed. The map is therefore keyed by instance id, looked up once the pad is open.
void DesktopControls::controller_device(const SDL_ControllerDeviceEvent& e, bool added) {
    if (added) {
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.which))
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
    } else if (auto it = pads_.find(e.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        // An unplugged pad sends no more motion to centre its stick, so a pushed stick would go on
        // steering. All pads share this one value.
        pad_stick_ = {};
    }
}

void DesktopControls::controller_axis(const SDL_ControllerAxisEvent& e) {
    // The raw range is -32768 to 32767, so the lowest value would come out just below -1 without
    // the clamp.
    const float v = std::clamp(static_cast<float>(e.value) / 32767.0f, -1.0f, 1.0f);
    // SDL's stick y grows downwards; the joystick's upwards.
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) pad_stick_.x = v;
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) pad_stick_.y = -v;
}

void DesktopControls::controller_button(const SDL_ControllerButtonEvent& e, Engine& engine) {
    // The buttons stand for the keys of the same actions; a recording writes them as those keys.
    // A jumps in play and clicks the focused button of a menu, as Space; B goes back, as Escape.
    const char* key = e.button == SDL_CONTROLLER_BUTTON_A       ? "space"
                      : e.button == SDL_CONTROLLER_BUTTON_X     ? "j"
                      : e.button == SDL_CONTROLLER_BUTTON_START ? "escape"
                      : e.button == SDL_CONTROLLER_BUTTON_B     ? "escape"
                      // The pad's cross steps a menu's focus as the arrow keys do.
                      : e.button == SDL_CONTROLLER_BUTTON_DPAD_UP    ? "up"
                      : e.button == SDL_CONTROLLER_BUTTON_DPAD_DOWN  ? "down"
                      : e.button == SDL_CONTROLLER_BUTTON_DPAD_LEFT  ? "left"
                      : e.button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT ? "right"
                                                                     : nullptr;
    KeyAction action;
    if (!key || !key_action(key, action)) return;
    if (recorder_ && !blocked_) {
        recorder_->key(key, true);
        recorder_->key(key, false);
    }
    KeyControls::act(key_target(engine), action);
}

void DesktopControls::pause(Engine& engine, bool on) {
    if (recorder_) recorder_->pause(on);
    engine.app().set_paused(on);
}

void DesktopControls::set_blocked(bool blocked, Engine& engine) {
    // The runner calls this every frame, so only the change to blocked lets go of things.
    // Unblocking needs no such step, since handle() kept new input out meanwhile.
    if (blocked && !blocked_) {
        release_everything(engine);
        renderer_.pointer().mouse = {-1, -1};  // no hover highlights under the advert
    }
    blocked_ = blocked;
}

void DesktopControls::release_everything(Engine& engine) {
    if (recorder_) {
        // Which keys are down is read from Input, so this has to come before release_all().
        for (const auto& b : key_bindings())
            if (engine.input().key(b.key)) recorder_->key(b.key, false);
        recorder_->touch_cancel();
    }
    keys_.release_all(key_target(engine));
    for (int b = 0; b < 3; ++b) engine.input().set_mouse_button(b, false);
    renderer_.pointer().cancel_all();
    pad_stick_ = {};
}

void DesktopControls::update(Engine& engine) {
    // Testing the length treats all directions alike: (0.1, 0.1) has length 0.14 and counts as
    // rest, while (0.3, 0) passes unscaled. The axes are set every frame, so they return to zero
    // with the stick.
    const Vec2 pad = pad_stick_.length() > kDeadZone ? pad_stick_ : Vec2{};
    engine.input().set_axis("Horizontal", pad.x);
    engine.input().set_axis("Vertical", pad.y);
    if (recorder_) recorder_->pad(pad);
    keys_.update(key_target(engine), pad, [this](const Widget* w) { return renderer_.pointer().holds(w); });
}

}  // namespace tamburo
