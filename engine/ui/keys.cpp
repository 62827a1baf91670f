#include "engine/ui/keys.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/platform/platform.h"
#include "engine/platform/test_adverts.h"
#include "engine/ui/focus.h"
#include "engine/ui/input.h"
#include "engine/ui/raw_keys.h"
#include "engine/ui/widgets.h"

namespace tamburo {

// Lookup, the list of names and the stick all read this table, so a row added here takes effect in
// all three. Several keys may share an action, but key_action stops at the first row for a key, so
// a second row for the same key would not be seen by it.
const std::vector<KeyBinding>& key_bindings() {
    static const std::vector<KeyBinding> table = {
        {"space", KeyAction::jump},       {"j", KeyAction::attack},
        {"left ctrl", KeyAction::attack}, {"escape", KeyAction::pause},
        {"w", KeyAction::stick_up},       {"up", KeyAction::stick_up},
        {"s", KeyAction::stick_down},     {"down", KeyAction::stick_down},
        {"a", KeyAction::stick_left},     {"left", KeyAction::stick_left},
        {"d", KeyAction::stick_right},    {"right", KeyAction::stick_right},
        {"return", KeyAction::confirm},   {"keypad enter", KeyAction::confirm},
        {"tab", KeyAction::next_focus},
    };
    return table;
}

// Leaves `out` untouched when the key has no binding, so it may be read only after a true result.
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

// Each direction is a flag, not a sum: "w" and "up" together still give y = 1, and "a" with "d"
// cancel to x = 0. Diagonals are left at (1, 1), which is longer than one.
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

// Shortens diagonals to length one: "w" with "d" gives (1, 1), length about 1.41, which becomes
// about (0.71, 0.71).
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

// Clicks the live, interactable buttons that carry the hotkey; those merely bound to its operation
// are used only when no button carries it. Returns how many were clicked.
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
                    // One matching binding is enough; going on could list the button twice and
                    // click it twice.
                    break;
                }
    }
    // A key goes to the topmost buttons that carry it: a box open over the
    // controls (the dialog box's button over the jump button) takes the key.
    int top = 0;
    // With carriers on layers 0 and 5, top becomes 5 and only the button on layer 5 stays.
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

namespace {

// The button that leaves a board or closes a panel, if the screen shows one.
Button* back_button(Scene& scene) {
    // Takes the first match in drawing order, and only among widgets that can be reached, so a
    // button covered by a panel is passed over.
    for (Widget* w : UiFocus::focusable(scene)) {
        const std::string& name = w->object().name;
        if (name == "Back" || name == "Close" || name == "Ok")
            if (auto* b = dynamic_cast<Button*>(w)) return b;
    }
    return nullptr;
}

Vec2 direction_of(KeyAction a) {
    switch (a) {
        case KeyAction::stick_up:
            return {0, 1};
        case KeyAction::stick_down:
            return {0, -1};
        case KeyAction::stick_left:
            return {-1, 0};
        case KeyAction::stick_right:
            return {1, 0};
        default:
            return {};
    }
}

// The advert card is a board of one button.
void card_action(AdvertOverlayState& card, KeyAction action) {
    switch (action) {
        case KeyAction::pause:
            card.back();
            return;
        case KeyAction::confirm:
        case KeyAction::jump:
            card.press();
            return;
        case KeyAction::attack:
            return;
        default:
            card.show_focus();
            return;
    }
}

// The dialog box's button (the screen's button with hotkey "space"), if the screen shows one.
Button* space_button(Scene& scene) {
    for (Widget* w : UiFocus::focusable(scene))
        if (auto* b = dynamic_cast<Button*>(w); b && b->hotkey == "space") return b;
    return nullptr;
}

}  // namespace

void KeyControls::act(const KeyTarget& to, KeyAction action, bool reverse) {
    if (to.card && to.card->showing()) {
        card_action(*to.card, action);
        return;
    }
    Scene* scene = to.scene;
    const bool menu = scene && UiFocus::navigating(*scene);
    if (action == KeyAction::pause) {
        if (menu && to.app.paused()) {
            to.app.set_paused(false);
        } else if (Button* back = menu ? back_button(*scene) : nullptr) {
            back->click();
        } else if (!menu) {
            // A game resumed by its own button is still paused for the application: pause it afresh.
            to.app.set_paused(false);
            to.app.set_paused(true);
        } else {
            to.app.set_paused(!to.app.paused());
        }
        return;
    }
    if (!scene) return;
    if (menu) {
        UiFocus& focus = scene->system<UiFocus>();
        switch (action) {
            case KeyAction::confirm:
                if (Button* next = space_button(*scene)) {
                    focus.follow(next);
                    next->click();
                    return;
                }
                focus.activate(*scene);
                return;
            case KeyAction::next_focus:
                focus.step(*scene, reverse ? -1 : 1);
                return;
            case KeyAction::jump: {
                // The screen's own Space button (a dialog's Next, the story's "NEXT >>") takes it,
                // wherever the focus is; else the focused button, else the focus shows.
                if (Button* next = space_button(*scene)) {
                    focus.follow(next);
                    next->click();
                } else if (focus.focused()) {
                    focus.activate(*scene);
                } else {
                    focus.move(*scene, {});
                }
                return;
            }
            case KeyAction::attack:
            case KeyAction::pause:
                break;
            default:
                focus.move(*scene, direction_of(action));
                return;
        }
    }
    for (const auto& h : kHotkeys)
        if (h.action == action) click_hotkey(*scene, h.hotkey);
}

void KeyControls::key(const KeyTarget& to, const std::string& name, bool down, bool repeat) {
    if (to.card && to.card->showing()) {
        // The card covers the game: its keys reach nothing underneath, but a key let go is let go.
        if (!down) {
            held_.erase(name);
            to.input.set_key(name, false);
            return;
        }
        KeyAction a;
        if (!repeat && key_action(name, a)) act(to, a);
        return;
    }
    if (down)
        held_.insert(name);
    else
        held_.erase(name);
    to.input.set_key(name, down);
    KeyAction a;
    if (!down || repeat || !key_action(name, a)) return;
    // A scene that takes the keys raw reads them itself; only the pause stays the game's.
    if (a != KeyAction::pause && to.scene && RawKeys::in(*to.scene)) return;
    act(to, a, held_.count("left shift") != 0 || held_.count("right shift") != 0);
}

void KeyControls::update(const KeyTarget& to, Vec2 extra, const std::function<bool(const Widget*)>& held_by_pointer) {
    // Under an advert's card nothing steers: the joysticks are let go.
    const bool covered = to.card && to.card->showing();
    if (covered) extra = {};
    Vec2 v = covered ? Vec2{} : stick_from_keys([&](const std::string& k) { return held_.count(k) != 0; }) + extra;
    if (v.length() > 1) v = v * (1 / v.length());
    Scene* scene = to.scene;
    if (!scene || RawKeys::in(*scene)) return;
    UiFocus* focus = scene->find_system<UiFocus>();
    if (focus) focus->refresh(*scene);
    bool moving = v.length() > 0;
    if (!moving && !driving_stick_ && pad_push_.length() == 0) return;
    if (UiFocus::navigating(*scene)) {
        // The pad's stick pushed past half way, along its main axis: one step of the focus per push.
        Vec2 push;
        if (std::max(std::abs(extra.x), std::abs(extra.y)) > 0.5f)
            push = std::abs(extra.x) > std::abs(extra.y) ? Vec2{extra.x > 0 ? 1.0f : -1.0f, 0}
                                                         : Vec2{0, extra.y > 0 ? 1.0f : -1.0f};
        if (push.length() > 0 && (push.x != pad_push_.x || push.y != pad_push_.y))
            scene->system<UiFocus>().move(*scene, push);
        pad_push_ = push;
        moving = false;
    } else {
        pad_push_ = {};
    }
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

// Sends Input a release for each held key, so each shows as released this frame; with held_ empty,
// the next update no longer counts them as a direction.
void KeyControls::release_all(const KeyTarget& to) {
    for (const auto& k : std::set<std::string>(held_)) to.input.set_key(k, false);
    held_.clear();
}

}  // namespace tamburo
