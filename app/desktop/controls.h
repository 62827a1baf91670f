#pragma once
// The desktop's controls: SDL's keyboard, mouse, touch and game-controller
// events turned into what a phone player does with the on-screen widgets.
//
//   the keys of the game's key table (engine/ui/keys.h), as input scripts' `key` lines
//   the left stick                           the on-screen joystick, with the stick keys
//   controller A, X, Start, B                jump (on a menu: click), attack, pause / back (as Space, J, Escape)
//   the left stick, the cross on a menu      move the focus (engine/ui/focus.h)
//   mouse, fingers (several at once)         the widgets under them (engine/ui/ui_pointer.h)
//   F1 inspector, F11 full screen, F12 screenshot
//   window focus lost in play                the stage pauses, and stays paused when the focus comes back
//   window focus lost elsewhere               nothing to pause (story, menu, loading screen, a panel)
//
// A scene holding a RawKeys (engine/ui/raw_keys.h) takes the keyboard raw:
// there keys only reach Input (Escape still pauses).
//
// Every key also reaches the engine's Input under its lower-case SDL name
// ("space", "a", "left ctrl"), and the mouse its buttons, position and motion.
#include <SDL.h>

#include <map>
#include <string>
#include <utility>

#include "engine/core/math.h"
#include "engine/ui/keys.h"

namespace tamburo {

class Engine;
class Renderer;
class Scene;

class ScriptRecorder;

class DesktopControls {
public:
    explicit DesktopControls(Renderer& renderer) : renderer_(renderer) {}

    // The drawable's size in pixels and the window's in SDL's coordinates.
    struct Screen {
        int width = 1280, height = 720;
        int window_width = 1280, window_height = 720;
    };
    void handle(const SDL_Event& e, Engine& engine, const Screen& screen);
    // Once a frame after the events: held keys and the left stick drive the joysticks.
    void update(Engine& engine);

    // While an advert covers the screen the game gets no input: held keys,
    // buttons, fingers and sticks are let go when it opens, and until it ends
    // only the window's own events (closing, focus, F1, F11, F12) and the
    // keys and controller buttons of the card (engine/platform/test_adverts.h) get through.
    void set_blocked(bool blocked, Engine& engine);
    bool blocked() const { return blocked_; }
    // Everything the player does that reaches the game is also told to this recorder (none: nullptr).
    void set_recorder(ScriptRecorder* recorder) { recorder_ = recorder; }

    // What the window has been asked to do since the last look.
    bool take_quit() { return std::exchange(quit_, false); }
    bool take_fullscreen() { return std::exchange(fullscreen_, false); }
    bool take_screenshot() { return std::exchange(screenshot_, false); }

private:
    void window_event(const SDL_WindowEvent& e, Engine& engine);
    void key_event(const SDL_KeyboardEvent& e, Engine& engine);
    void mouse_motion(const SDL_MouseMotionEvent& e, Engine& engine, const Screen& screen);
    void mouse_button(const SDL_MouseButtonEvent& e, Engine& engine, const Screen& screen);
    void finger(const SDL_TouchFingerEvent& e, Engine& engine, const Screen& screen);
    void controller_device(const SDL_ControllerDeviceEvent& e, bool added);
    void controller_axis(const SDL_ControllerAxisEvent& e);
    void controller_button(const SDL_ControllerButtonEvent& e, Engine& engine);
    // A pointer going down, moving or up on the widgets, told to the recorder too.
    enum class Touch { down, move, up };
    void touch(Touch what, long id, Vec2 pixel, Engine& engine, const Screen& screen);
    void pause(Engine& engine, bool on);
    void release_everything(Engine& engine);
    Vec2 pixel(float x, float y, const Screen& s) const;

    Renderer& renderer_;
    KeyControls keys_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<long, int> finger_ids_;  // SDL's finger ids to the small ones a recording uses
    Vec2 pad_stick_;
    ScriptRecorder* recorder_ = nullptr;
    bool blocked_ = false;
    bool paused_play_ = false;  // the focus went while the stage was played: it stays paused
    bool quit_ = false, fullscreen_ = false, screenshot_ = false;
};

}  // namespace tamburo
