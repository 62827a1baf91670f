#pragma once
// What input scripts and the desktop controls do to the scene's widgets.
// Each returns false and sets `why` when it cannot act (no such widget...).
#include <string>

#include "engine/core/math.h"

namespace tamburo {

class Scene;

struct UiDriver {
    // The on-screen joystick's vector (every live joystick); stays until changed.
    static bool stick(Scene& s, Vec2 v, std::string& why);
    // The joystick's pointer-up: it releases to (0, 0).
    static bool release(Scene& s, std::string& why);
    // Touch-drag distance for this frame (every live touch field).
    static bool drag(Scene& s, Vec2 d, std::string& why);
    // Clicks the button at the object path: its listeners and bindings run.
    static bool click(Scene& s, const std::string& path, std::string& why);
    // "click", "begin-drag" or "end-drag" on the touch area at the path, at pixel (x, y).
    static bool pointer(Scene& s, const std::string& kind, Vec2 pixel, const std::string& path, std::string& why);
    static bool slider(Scene& s, const std::string& path, float value, std::string& why);
    static bool toggle(Scene& s, const std::string& path, bool on, std::string& why);
};

}  // namespace tamburo
