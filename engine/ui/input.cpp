#include "engine/ui/input.h"

#include "engine/ui/keys.h"

namespace tamburo {

float Input::axis(const std::string& name) const {
    float v = 0;
    if (auto it = axes_.find(name); it != axes_.end()) v = it->second;
    // Keys drive the two movement axes as well, like a gamepad stick would.
    if (name == "Horizontal" || name == "Vertical") {
        const Vec2 keys = stick_keys([this](const std::string& k) { return key(k); });
        v += name == "Horizontal" ? keys.x : keys.y;
    }
    // Mouse axes are distances and may exceed one; stick-like axes may not.
    if (name.rfind("Mouse", 0) == 0) return v;
    return clamp(v, -1.0f, 1.0f);
}

void Input::set_key(const std::string& name, bool down) {
    if (down) {
        if (held_.insert(name).second) pressed_.insert(name);
    } else if (held_.erase(name)) {
        released_.insert(name);
    }
}

void Input::set_mouse_button(int b, bool down) {
    if (down) {
        if (mouse_held_.insert(b).second) mouse_pressed_.insert(b);
    } else if (mouse_held_.erase(b)) {
        mouse_released_.insert(b);
    }
}

void Input::end_frame() {
    pressed_.clear();
    released_.clear();
    mouse_pressed_.clear();
    mouse_released_.clear();
    for (const char* rel : {"Mouse X", "Mouse Y", "Mouse ScrollWheel"}) axes_.erase(rel);
}

}  // namespace tamburo
