#include "app/desktop/controls.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/render/inspector.h"
#include "engine/render/renderer.h"
#include "engine/ui/input.h"
#include "engine/ui/raw_keys.h"
#include "engine/ui/widgets.h"

namespace tamburo {

namespace {

// Stick travel below this is the thumb resting.
constexpr float kDeadZone = 0.2f;
// Mouse motion in pixels to "Mouse X" / "Mouse Y" units.
constexpr float kMouseAxisScale = 0.1f;

std::string key_name(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The action a hotkey stands for when no button names it.
const char* bound_operation(const std::string& key) {
    if (key == "space") return "Jump";
    if (key == "j") return "Attack";
    return nullptr;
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
        case SDL_KEYDOWN:  // only F1, F11 and F12 act
        case SDL_KEYUP:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            return true;
        default:
            return false;
    }
}

}  // namespace

int click_hotkey(Scene& scene, const std::string& key) {
    std::vector<Handle<Button>> named, bound;
    const char* op = bound_operation(key);
    for (auto* b : scene.find_components<Button>()) {
        if (!b->is_live() || !b->interactable) continue;
        if (b->hotkey == key)
            named.emplace_back(b);
        else if (op && b->hotkey.empty())
            for (const auto& binding : b->on_click)
                if (binding.operation == op) {
                    bound.emplace_back(b);
                    break;
                }
    }
    // Collected first: a click may switch other buttons off or on.
    int clicked = 0;
    for (auto& h : named.empty() ? bound : named)
        if (Button* b = h.get(); b && b->is_live()) {
            b->click();
            ++clicked;
        }
    return clicked;
}

Vec2 DesktopControls::pixel(float x, float y, const Screen& s) const {
    const float sx = s.window_width > 0 ? static_cast<float>(s.width) / s.window_width : 1;
    const float sy = s.window_height > 0 ? static_cast<float>(s.height) / s.window_height : 1;
    return {x * sx, static_cast<float>(s.height) - y * sy};
}

void DesktopControls::handle(const SDL_Event& e, Engine& engine, const Screen& screen) {
    Scene* scene = engine.scene();
    Input& input = engine.input();
    UiPointer& pointer = renderer_.pointer();
    const auto w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    if (mouse_from_touch(e)) return;
    if (blocked_ && !reaches_a_blocked_window(e)) return;
    const bool inspector_mouse = renderer_.ui().wants_mouse();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                release_everything(engine);
                engine.app().set_paused(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                engine.app().set_paused(false);
            } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                pointer.mouse = {-1, -1};
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::string name = key_name(e.key.keysym.sym);
            const bool down = e.type == SDL_KEYDOWN;
            // The inspector's own keys work even while it is being typed into.
            if (down && !e.key.repeat) {
                if (name == "f1") renderer_.inspector().toggle();
                if (name == "f11") fullscreen_ = true;
                if (name == "f12") screenshot_ = true;
            }
            if (blocked_ || (renderer_.ui().wants_keyboard() && down)) break;
            key(engine, name, down, e.key.repeat != 0);
            break;
        }
        case SDL_MOUSEMOTION: {
            const Vec2 p = pixel(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), screen);
            pointer.mouse = p;
            input.set_mouse_position(p);
            input.add_axis("Mouse X", static_cast<float>(e.motion.xrel) * kMouseAxisScale);
            input.add_axis("Mouse Y", static_cast<float>(-e.motion.yrel) * kMouseAxisScale);
            if (scene) pointer.move(UiPointer::kMouse, p, *scene, w, h);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const Vec2 p = pixel(static_cast<float>(e.button.x), static_cast<float>(e.button.y), screen);
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            pointer.mouse = p;
            if (down && inspector_mouse) break;
            input.set_mouse_position(p);
            input.set_mouse_button(button, down);
            if (!scene || button != 0) break;
            if (down)
                pointer.down(UiPointer::kMouse, p, *scene, w, h);
            else
                pointer.up(UiPointer::kMouse, p, *scene, w, h);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (!inspector_mouse) input.add_axis("Mouse ScrollWheel", e.wheel.preciseY * kMouseAxisScale);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (!scene) break;
            const Vec2 p{e.tfinger.x * w, h - e.tfinger.y * h};
            const long id = static_cast<long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                pointer.down(id, p, *scene, w, h);
            else if (e.type == SDL_FINGERMOTION)
                pointer.move(id, p, *scene, w, h);
            else
                pointer.up(id, p, *scene, w, h);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                pad_stick_ = {};
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            // SDL's stick y grows downwards; the joystick's upwards.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad_stick_.x = v;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad_stick_.y = -v;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
                action(engine, "space");
            else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_X)
                action(engine, "j");
            else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                engine.app().set_paused(!engine.app().paused());
            break;
        default:
            break;
    }
}

void DesktopControls::key(Engine& engine, const std::string& name, bool down, bool repeat) {
    if (down)
        held_keys_.insert(name);
    else
        held_keys_.erase(name);
    engine.input().set_key(name, down);
    if (!down || repeat) return;
    const bool raw = engine.scene() && RawKeys::in(*engine.scene());
    if (raw && name != "escape") return;
    if (name == "space")
        action(engine, "space");
    else if (name == "j" || name == "left ctrl")
        action(engine, "j");
    else if (name == "escape")
        engine.app().set_paused(!engine.app().paused());
}

void DesktopControls::action(Engine& engine, const std::string& hotkey) {
    if (Scene* s = engine.scene()) click_hotkey(*s, hotkey);
}

void DesktopControls::set_blocked(bool blocked, Engine& engine) {
    if (blocked && !blocked_) {
        release_everything(engine);
        renderer_.pointer().mouse = {-1, -1};  // no hover highlights under the advert
    }
    blocked_ = blocked;
}

void DesktopControls::release_everything(Engine& engine) {
    for (const auto& k : std::set<std::string>(held_keys_)) engine.input().set_key(k, false);
    held_keys_.clear();
    for (int b = 0; b < 3; ++b) engine.input().set_mouse_button(b, false);
    renderer_.pointer().cancel_all();
    pad_stick_ = {};
}

void DesktopControls::update(Engine& engine) {
    Input& input = engine.input();
    Vec2 keys;
    if (input.key("w") || input.key("up")) keys.y += 1;
    if (input.key("s") || input.key("down")) keys.y -= 1;
    if (input.key("d") || input.key("right")) keys.x += 1;
    if (input.key("a") || input.key("left")) keys.x -= 1;
    if (keys.length() > 1) keys = keys * (1 / keys.length());
    const Vec2 pad = pad_stick_.length() > kDeadZone ? pad_stick_ : Vec2{};
    input.set_axis("Horizontal", pad.x);
    input.set_axis("Vertical", pad.y);
    Vec2 v = keys + pad;
    if (v.length() > 1) v = v * (1 / v.length());

    Scene* scene = engine.scene();
    if (!scene || RawKeys::in(*scene)) return;
    const bool moving = v.length() > 0;
    if (!moving && !driving_stick_) return;
    // A joystick under a finger or the mouse follows that pointer, not the keys.
    for (auto* j : scene->find_components<Joystick>()) {
        if (!j->is_live() || renderer_.pointer().holds(j)) continue;
        if (moving)
            j->set_input(v);
        else
            j->OnPointerUp();
    }
    driving_stick_ = moving;
}

}  // namespace tamburo
