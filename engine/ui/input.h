#pragma once
// Keyboard, mouse and named axes, as the frame sees them. The desktop runner
// and the headless script feed it; game code only reads it.
#include <map>
#include <set>
#include <string>

#include "engine/core/math.h"

namespace tamburo {

class Input {
public:
    // Held this frame / pressed this frame / released this frame. Key names are lower case ("space", "a", "escape").
    bool key(const std::string& name) const { return held_.count(name) != 0; }
    bool key_down(const std::string& name) const { return pressed_.count(name) != 0; }
    bool key_up(const std::string& name) const { return released_.count(name) != 0; }
    // "Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"; 0 when unknown.
    float axis(const std::string& name) const;
    // Mouse buttons 0 (left), 1 (right), 2 (middle).
    bool mouse_button(int b) const { return mouse_held_.count(b) != 0; }
    bool mouse_button_down(int b) const { return mouse_pressed_.count(b) != 0; }
    bool mouse_button_up(int b) const { return mouse_released_.count(b) != 0; }
    Vec2 mouse_position() const { return mouse_position_; }

    // --- feeding (runners) ---
    void set_key(const std::string& name, bool down);
    void set_mouse_button(int b, bool down);
    void set_mouse_position(Vec2 p) { mouse_position_ = p; }
    void add_axis(const std::string& name, float v) { axes_[name] += v; }
    void set_axis(const std::string& name, float v) { axes_[name] = v; }
    // Called once a frame after the game has read its input: pressed/released
    // states and relative axes (mouse motion, scroll) last one frame.
    void end_frame();

private:
    std::set<std::string> held_, pressed_, released_;
    std::set<int> mouse_held_, mouse_pressed_, mouse_released_;
    std::map<std::string, float> axes_;
    Vec2 mouse_position_;
};

}  // namespace tamburo
