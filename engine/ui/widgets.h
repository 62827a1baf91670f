#pragma once
// UI widgets: components with a screen rectangle (anchors in 0..1 of the
// screen, (0, 0) bottom left). Buttons, sliders and toggles call click
// listeners added at run time and bindings set by the scene file.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/binding.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tamburo {

class Sprite;

class Widget : public Component {
public:
    Vec2 anchor_min{0.4f, 0.4f};
    Vec2 anchor_max{0.6f, 0.6f};
    int layer = 0;  // higher draws on top
    // A control of play (a lane button, a stage's gauge), not a menu item: the
    // keyboard focus passes it by and its showing does not make the screen a
    // menu. The widgets beside an on-screen joystick count as such without it.
    bool playControl = false;
    // The rectangle in pixels for a screen of the given size (origin bottom left).
    void rect(float screen_w, float screen_h, float& x0, float& y0, float& x1, float& y1) const;
    // Where it shows and takes pointers: its rectangle, but for a picture that
    // keeps its aspect (Image::keeps_aspect) the largest rectangle of the
    // picture's shape inside it, centred; a control on the object of such a
    // picture (the jump button's, the joystick's) takes the same, so that a
    // round button answers where it is drawn whatever the screen's shape.
    void shown_rect(float screen_w, float screen_h, float& x0, float& y0, float& x1, float& y1) const;
    // Whether the pixel lies in the shown rectangle.
    bool contains(Vec2 pixel, float screen_w, float screen_h) const;
    void reflect(Reflector& r) override;
};

class Text : public Widget {
    TAMBURO_COMPONENT(Text)
public:
    std::string text;
    float font_size = 24;  // pixels at 720 lines of screen height
    Color color{1, 1, 1, 1};
    std::string align = "center";  // "left", "center", "right"
    void reflect(Reflector& r) override;
};

class Image : public Widget {
    TAMBURO_COMPONENT(Image)
public:
    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    float fill_amount = 1;  // 0..1, horizontal fill from the left
    // Drawn over its whole rectangle whatever its shape (a panel's frame, a
    // backdrop); otherwise the sprite keeps its aspect inside the rectangle.
    bool stretch = false;
    // A ring keeps its aspect too: it is round in the middle of its rectangle.
    bool keeps_aspect() const;
    // Width over height of what is drawn; only when keeps_aspect().
    float aspect() const;
    // Drawn as a ring in the middle of its rectangle instead of a picture: a
    // faint full circle, and over it an arc in `color` that fills clockwise
    // from the top by fill_amount (a time that runs out, say). The sprite is not used.
    bool ring = false;
    void reflect(Reflector& r) override;
};

class Button : public Widget {
    TAMBURO_COMPONENT(Button)
public:
    std::string label;  // drawn on the button when it has no child Text
    Color color{0.95f, 0.75f, 0.2f, 1};
    bool interactable = true;
    // The desktop key that clicks it too ("space", "j"; lower-case key names), "" for none.
    std::string hotkey;
    std::vector<Binding> on_click;
    // Listeners added at run time; return an id for remove_listener.
    int add_listener(std::function<void()> fn);
    void remove_listener(int id);
    void remove_all_listeners() { listeners_.clear(); }
    // A click: listeners first (in the order they were added), then the scene bindings.
    // Ignored when not interactable or not live.
    void click();
    void reflect(Reflector& r) override;

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int next_id_ = 1;
};

class Slider : public Widget {
    TAMBURO_COMPONENT(Slider)
public:
    float min_value = 0;
    float max_value = 1;
    bool whole_numbers = false;
    std::vector<Binding> on_value_changed;  // called with the new value
    std::vector<std::function<void(float)>> listeners;
    float value() const { return value_; }
    // Clamped to min..max (and rounded with whole_numbers). When the value changes,
    // the listeners and then the bindings get the new value; an unchanged value
    // calls nobody. A value that is not a number is refused with a log line.
    void set_value(float v);
    void set_value_without_notify(float v);
    // The value is clamped into the new range, notifying as set_value does.
    void set_max_value(float m);
    void set_min_value(float m);
    void reflect(Reflector& r) override;

protected:
    // A value the scene file put outside the range is brought inside, quietly.
    void awake() override { value_ = clamp_value(value_); }

private:
    float clamp_value(float v) const;
    float value_ = 0;
};

class Toggle : public Widget {
    TAMBURO_COMPONENT(Toggle)
public:
    std::string label;
    std::vector<Binding> on_value_changed;  // called with the new state
    std::vector<std::function<void(bool)>> listeners;
    bool is_on() const { return is_on_; }
    // Calls the listeners, then the bindings, when the state changes.
    void set_on(bool on);
    void set_on_without_notify(bool on) { is_on_ = on; }
    void reflect(Reflector& r) override;

private:
    bool is_on_ = false;
};

// The on-screen joystick: a two-axis vector in -1..1 (length at most 1).
class Joystick : public Widget {
    TAMBURO_COMPONENT(Joystick)
public:
    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vec2 Direction() const { return input_; }
    void set_input(Vec2 v);  // clamped to length 1
    // The pointer-up handler: the finger is lifted, the vector returns to zero.
    void OnPointerUp();
    void reflect(Reflector& r) override;

private:
    Vec2 input_;
};

// A touch-drag field: the drag distance (pixels) since the last frame.
// A drag given during input (frame step 2) is read by that frame's code and
// gone after its late step.
class TouchField : public Widget {
    TAMBURO_COMPONENT(TouchField)
public:
    Vec2 TouchDist() const { return dist_; }
    // Adds to this frame's drag; the distance returns to zero after the frame.
    void add_drag(Vec2 d) { dist_ = dist_ + d; }
    void end_frame() { dist_ = {}; }
    void reflect(Reflector& r) override;

protected:
    void on_enable() override;

private:
    Vec2 dist_;
};

// Behaviours that want a touch area's pointer events derive from this too.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerClick(Vec2 /*pixel*/) {}
    virtual void OnBeginDrag(Vec2 /*pixel*/) {}
    virtual void OnEndDrag(Vec2 /*pixel*/) {}
};

// A touch area: pointer events with the pointer position in pixels, sent to its
// listeners and to every PointerHandler behaviour on the same object.
class TouchArea : public Widget {
    TAMBURO_COMPONENT(TouchArea)
public:
    enum class Event { click, begin_drag, end_drag };
    std::vector<std::function<void(Event, Vec2)>> listeners;
    // Listeners first, then every live PointerHandler behaviour on this object, in
    // component order. Ignored when the area is not live.
    void send(Event e, Vec2 pixel);
    void reflect(Reflector& r) override;
};

}  // namespace tamburo
