#pragma once
// The desktop's controls: SDL's keyboard, mouse, touch and game-controller
// events turned into what a phone player does with the on-screen widgets.
//
//   WASD or the arrow keys, the left stick   the on-screen joystick
//   Space, controller A                      buttons with hotkey "space" (else buttons bound to .Jump)
//   J or left Ctrl, controller X             buttons with hotkey "j" (else buttons bound to .Attack)
//   Escape, controller Start                 pause / resume the application
//   mouse, fingers (several at once)         the widgets under them (engine/render/ui_pointer.h)
//   F1 inspector, F11 full screen, F12 screenshot
//   window focus lost / regained             the application pauses / resumes
//
// A scene holding a RawKeys (engine/ui/raw_keys.h) takes the keyboard raw:
// there keys only reach Input (Escape still pauses).
//
// Every key also reaches the engine's Input under its lower-case SDL name
// ("space", "a", "left ctrl"), and the mouse its buttons, position and motion.
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/core/math.h"

namespace tamburo {

class Engine;
class Renderer;
class Scene;

// Clicks every live, interactable button whose hotkey is `key`; when none has
// it, the buttons bound to the key's action ("space": an operation named Jump,
// "j": Attack). Returns how many were clicked.
int click_hotkey(Scene& scene, const std::string& key);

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
    // only the window's own events (closing, focus, F1, F11, F12) get through.
    void set_blocked(bool blocked, Engine& engine);
    bool blocked() const { return blocked_; }

    // What the window has been asked to do since the last look.
    bool take_quit() { return std::exchange(quit_, false); }
    bool take_fullscreen() { return std::exchange(fullscreen_, false); }
    bool take_screenshot() { return std::exchange(screenshot_, false); }

private:
    void key(Engine& engine, const std::string& name, bool down, bool repeat);
    void action(Engine& engine, const std::string& hotkey);
    void release_everything(Engine& engine);
    Vec2 pixel(float x, float y, const Screen& s) const;

    Renderer& renderer_;
    std::set<std::string> held_keys_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    Vec2 pad_stick_;
    bool driving_stick_ = false;  // keys or the pad moved the joystick last frame
    bool blocked_ = false;
    bool quit_ = false, fullscreen_ = false, screenshot_ = false;
};

}  // namespace tamburo
