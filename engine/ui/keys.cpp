#include "engine/ui/keys.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/ui/input.h"
#include "engine/ui/raw_keys.h"
#include "engine/ui/widgets.h"

namespace tamburo {

const std::vector<KeyBinding>& key_bindings() {
    static const std::vector<KeyBinding> table = {
        {"space", KeyAction::jump},      {"return", KeyAction::jump},       {"keypad enter", KeyAction::jump},
        {"j", KeyAction::attack},        {"left ctrl", KeyAction::attack},  {"escape", KeyAction::pause},
        {"w", KeyAction::stick_up},      {"up", KeyAction::stick_up},       {"s", KeyAction::stick_down},
        {"down", KeyAction::stick_down}, {"a", KeyAction::stick_left},      {"left", KeyAction::stick_left},
        {"d", KeyAction::stick_right},   {"right", KeyAction::stick_right},
    };
    return table;
}

bool key_action(const std::string& key, KeyAction& out) {
    for (const auto& b : key_bindings())
        if (key == b.key) {
            out = b.action;
            return true;
        }
    return false;
}

std::string mapped_key_names() {
    std::string out;
    for (const auto& b : key_bindings()) out += (out.empty() ? "" : ", ") + std::string(b.key);
    return out;
}

Vec2 stick_keys(const std::function<bool(const std::string&)>& held) {
    bool up = false, down = false, left = false, right = false;
    for (const auto& b : key_bindings()) {
        if (!held(b.key)) continue;
        up |= b.action == KeyAction::stick_up;
        down |= b.action == KeyAction::stick_down;
        left |= b.action == KeyAction::stick_left;
        right |= b.action == KeyAction::stick_right;
    }
    return {static_cast<float>(right) - static_cast<float>(left), static_cast<float>(up) - static_cast<float>(down)};
}

Vec2 stick_from_keys(const std::function<bool(const std::string&)>& held) {
    Vec2 v = stick_keys(held);
    if (v.length() > 1) v = v * (1 / v.length());
    return v;
}

namespace {

// The hotkey that an action's buttons carry, and the operation they are bound to without one.
struct HotkeyOf {
    KeyAction action;
    const char* hotkey;
    const char* operation;
};
constexpr HotkeyOf kHotkeys[] = {{KeyAction::jump, "space", "Jump"}, {KeyAction::attack, "j", "Attack"}};

const char* bound_operation(const std::string& hotkey) {
    for (const auto& h : kHotkeys)
        if (hotkey == h.hotkey) return h.operation;
    return nullptr;
}

}  // namespace

int click_hotkey(Scene& scene, const std::string& hotkey) {
    std::vector<Handle<Button>> named, bound;
    const char* op = bound_operation(hotkey);
    for (auto* b : scene.find_components<Button>()) {
        if (!b->is_live() || !b->interactable) continue;
        if (b->hotkey == hotkey)
            named.emplace_back(b);
        else if (op && b->hotkey.empty())
            for (const auto& binding : b->on_click)
                if (binding.operation == op) {
                    bound.emplace_back(b);
                    break;
                }
    }
    // A key goes to the topmost buttons that carry it: a box open over the
    // controls (the dialog box's button over the jump button) takes the key.
    int top = 0;
    for (auto& h : named) top = std::max(top, h->layer);
    std::erase_if(named, [&](const Handle<Button>& h) { return h->layer < top; });
    // Collected first: a click may switch other buttons off or on.
    int clicked = 0;
    for (auto& h : named.empty() ? bound : named)
        if (Button* b = h.get(); b && b->is_live()) {
            b->click();
            ++clicked;
        }
    return clicked;
}

void KeyControls::act(const KeyTarget& to, KeyAction action) {
    if (action == KeyAction::pause) {
        to.app.set_paused(!to.app.paused());
        return;
    }
    for (const auto& h : kHotkeys)
        if (h.action == action)
            if (Scene* s = to.scene) click_hotkey(*s, h.hotkey);
}

void KeyControls::key(const KeyTarget& to, const std::string& name, bool down, bool repeat) {
    if (down)
        held_.insert(name);
    else
        held_.erase(name);
    to.input.set_key(name, down);
    KeyAction a;
    if (!down || repeat || !key_action(name, a)) return;
    // A scene that takes the keys raw reads them itself; only the pause stays the game's.
    if (a != KeyAction::pause && to.scene && RawKeys::in(*to.scene)) return;
    act(to, a);
}

void KeyControls::update(const KeyTarget& to, Vec2 extra, const std::function<bool(const Widget*)>& held_by_pointer) {
    Vec2 v = stick_from_keys([&](const std::string& k) { return held_.count(k) != 0; }) + extra;
    if (v.length() > 1) v = v * (1 / v.length());
    Scene* scene = to.scene;
    if (!scene || RawKeys::in(*scene)) return;
    const bool moving = v.length() > 0;
    if (!moving && !driving_stick_) return;
    // A joystick under a finger or the mouse follows that pointer, not the keys.
    for (auto* j : scene->find_components<Joystick>()) {
        if (!j->is_live() || (held_by_pointer && held_by_pointer(j))) continue;
        if (moving)
            j->set_input(v);
        else
            j->OnPointerUp();
    }
    driving_stick_ = moving;
}

void KeyControls::release_all(const KeyTarget& to) {
    for (const auto& k : std::set<std::string>(held_)) to.input.set_key(k, false);
    held_.clear();
}

}  // namespace tamburo
