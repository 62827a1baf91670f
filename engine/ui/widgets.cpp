/*
 * Works out where widgets lie on screen, holds the state of the controls and tells the game when
 * it changes. Button, Slider and Toggle share one pattern: check or store the new state, run a
 * copy of the code listeners, then a copy of the bindings, stopping between steps if a listener
 * has destroyed the widget. TouchArea passes its events to listeners and then to the pointer
 * handlers on its own object. Touch fields enrol in a per-scene system that clears their drag at
 * the end of each frame.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/sprite.h"

namespace tamburo {

namespace {

// Touch fields report one frame's drag: after the frame's late code, every
// field the scene has seen goes back to zero.
class UiSystem : public SceneSystem {
public:
    explicit UiSystem(Scene&) {}
    int order() const override { return 1000; }  // after everything else has read the frame's input

    // A field enrols every time it is enabled, so one that was switched off and on again is
    // already here and must not be listed twice.
    void add(TouchField& field) {
        for (auto& h : fields_)
            if (h.get() == &field) return;
        fields_.emplace_back(&field);
    }

    void late_step() override {
        // Handles that have gone empty are dropped first, because the loop below uses each one
        // without a check.
        std::erase_if(fields_, [](const Handle<TouchField>& h) { return h.empty(); });
        for (auto& h : fields_) h->end_frame();
    }

private:
    std::vector<Handle<TouchField>> fields_;
};

// Listeners are the game's code: a failure in one is logged and the others still run.
void run_listener(const Component& widget, const std::function<void()>& fn) {
    // What is not a std::exception or a MissingReference still passes through to the caller.
    try {
        fn();
    } catch (const MissingReference& e) {
        Log::error(std::string(widget.type_name()) + " on \"" + widget.object().path() +
                   "\": a listener met an empty reference, field \"" + e.field() + "\"");
    } catch (const std::exception& e) {
        Log::error(std::string(widget.type_name()) + " on \"" + widget.object().path() +
                   "\": a listener failed: " + e.what());
    }
}

}  // namespace

// --- Widget ------------------------------------------------------------------

void Widget::rect(float screen_w, float screen_h, float& x0, float& y0, float& x1, float& y1) const {
    // Taking min and max lets the anchors be given in either order: 0.9 and 0.1 on a screen 1000
    // wide still give 100 to 900.
    x0 = std::min(anchor_min.x, anchor_max.x) * screen_w;
    x1 = std::max(anchor_min.x, anchor_max.x) * screen_w;
    y0 = std::min(anchor_min.y, anchor_max.y) * screen_h;
    y1 = std::max(anchor_min.y, anchor_max.y) * screen_h;
}

namespace {

// The picture whose shape a widget takes: itself, or a live image on its object.
const Image* shaping_picture(const Widget& w) {
    // An image answers for itself alone: a stretched one fills its whole rectangle, even if
    // another image on the same object keeps its aspect.
    if (auto* im = dynamic_cast<const Image*>(&w)) return im->keeps_aspect() ? im : nullptr;
    // Asked for every widget at every hit test: no list is made.
    for (const auto& c : w.object().components())
        if (auto* im = dynamic_cast<const Image*>(c.get()); im && im->is_live() && im->keeps_aspect()) return im;
    return nullptr;
}

}  // namespace

void Widget::shown_rect(float screen_w, float screen_h, float& x0, float& y0, float& x1, float& y1) const {
    rect(screen_w, screen_h, x0, y0, x1, y1);
    const Image* picture = shaping_picture(*this);
    if (!picture) return;
    const float aspect = picture->aspect();
    const float w = x1 - x0, h = y1 - y0;
    // Fits the picture inside the rectangle and centres it. With a 200 by 100 rectangle, aspect 1
    // is limited by the height: the width becomes 100 and x0 moves in by 50. Aspect 4 is limited
    // by the width: the height becomes 50 and y0 moves up by 25.
    if (w > h * aspect) {
        const float fitted = h * aspect;
        x0 += (w - fitted) / 2;
        x1 = x0 + fitted;
    } else if (aspect > 0) {
        const float fitted = w / aspect;
        y0 += (h - fitted) / 2;
        y1 = y0 + fitted;
    }
}

bool Widget::contains(Vec2 pixel, float screen_w, float screen_h) const {
    float x0, y0, x1, y1;
    // Tests the fitted rectangle, so the empty margins beside a picture that keeps its aspect take
    // no hits. The edges count as inside.
    shown_rect(screen_w, screen_h, x0, y0, x1, y1);
    return pixel.x >= x0 && pixel.x <= x1 && pixel.y >= y0 && pixel.y <= y1;
}

void Widget::reflect(Reflector& r) {
    r.field("anchorMin", anchor_min);
    r.field("anchorMax", anchor_max);
    r.field("layer", layer);
    r.field("playControl", playControl);
}

// --- Text, Image -----------------------------------------------------------------

void Text::reflect(Reflector& r) {
    Widget::reflect(r);
    r.field("text", text);
    r.field("fontSize", font_size);
    r.field("color", color);
    r.field("align", align);
}

void Image::reflect(Reflector& r) {
    Widget::reflect(r);
    r.field("sprite", sprite);
    r.field("color", color);
    r.field("fillAmount", fill_amount);
    r.field("stretch", stretch);
    r.field("ring", ring);
}

// A ring counts as square and needs no sprite; any other image needs a sprite with a real size.
bool Image::keeps_aspect() const { return !stretch && (ring || (sprite && sprite->width > 0 && sprite->height > 0)); }

// Call this only when keeps_aspect() is true: without a ring it reads the sprite and divides by
// its height unchecked.
float Image::aspect() const {
    return ring ? 1.0f : static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
}

// --- Button ------------------------------------------------------------------

int Button::add_listener(std::function<void()> fn) {
    // Ids are not handed out again after a removal, so a stale id cannot remove somebody else's
    // listener.
    int id = next_id_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void Button::remove_listener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::click() {
    if (!is_live() || !interactable) return;
    // A listener may add or remove listeners, or switch the button off: run the ones
    // there were when the click came, and only while the button is still there.
    auto token = std::weak_ptr<char>(this->token());
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners) {
        if (token.expired()) return;
        if (fn) run_listener(*this, fn);
    }
    if (token.expired()) return;
    // Copied only after the listeners have run, so a change they make to on_click already counts
    // for this click.
    auto bindings = on_click;
    for (auto& b : bindings) call_binding(b);
}

void Button::reflect(Reflector& r) {
    Widget::reflect(r);
    r.field("label", label);
    r.field("color", color);
    r.field("interactable", interactable);
    r.field("hotkey", hotkey);
    r.field("onClick", on_click);
    r.op("Click", &Button::click);
}

// --- Slider ------------------------------------------------------------------

float Slider::clamp_value(float v) const {
    // The limits may be given in either order. Between 0 and 10, 12.7 becomes 10, and 3.4 becomes
    // 3 when only whole numbers are allowed.
    float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    v = clamp(v, lo, hi);
    if (whole_numbers) v = static_cast<float>(round_to_int(v));
    return v;
}

void Slider::set_value(float v) {
    if (!std::isfinite(v)) {
        Log::error("Slider on \"" + object().path() + "\": refused the value " + std::to_string(v));
        return;
    }
    float next = clamp_value(v);
    // Compared after clamping, so a pointer dragged on past the end of the slider notifies nobody
    // again. It also ends the recursion when a listener sets the same value back.
    if (next == value_) return;
    // Stored before anyone is told, so a listener that reads the slider sees the new value.
    value_ = next;
    auto token = std::weak_ptr<char>(this->token());
    auto fns = listeners;
    for (auto& fn : fns) {
        if (token.expired()) return;
        if (fn) run_listener(*this, [&] { fn(next); });
    }
    if (token.expired()) return;
    auto bindings = on_value_changed;
    for (auto& b : bindings) call_binding(b, OpArg(next));
}

void Slider::set_value_without_notify(float v) {
    if (std::isfinite(v)) value_ = clamp_value(v);
}

void Slider::set_max_value(float m) {
    if (!std::isfinite(m)) return;
    max_value = m;
    // Passing the old value through set_value() fits it to the new limit and notifies only if it
    // had to move: with a value of 8, a maximum of 5 reports 5, while a maximum of 10 reports
    // nothing.
    set_value(value_);
}

void Slider::set_min_value(float m) {
    if (!std::isfinite(m)) return;
    min_value = m;
    // As with the maximum, listeners hear of it only if the value had to move: a value of 2 under
    // a new minimum of 3 becomes 3.
    set_value(value_);
}

void Slider::reflect(Reflector& r) {
    Widget::reflect(r);
    r.field("minValue", min_value);
    r.field("maxValue", max_value);
    // Tied straight to the stored value: what the reflector writes here passes neither the clamp
    // nor the listeners.
    r.field("value", value_);
    r.field("wholeNumbers", whole_numbers);
    r.field("onValueChanged", on_value_changed);
}

// --- Toggle ------------------------------------------------------------------

void Toggle::set_on(bool on) {
    // Setting the state it already has tells nobody, so a listener may copy the state back without
    // starting a loop.
    if (on == is_on_) return;
    is_on_ = on;
    auto token = std::weak_ptr<char>(this->token());
    auto fns = listeners;
    for (auto& fn : fns) {
        if (token.expired()) return;
        if (fn) run_listener(*this, [&] { fn(on); });
    }
    if (token.expired()) return;
    auto bindings = on_value_changed;
    for (auto& b : bindings) call_binding(b, OpArg(on));
}

void Toggle::reflect(Reflector& r) {
    Widget::reflect(r);
    r.field("label", label);
    r.field("isOn", is_on_);
    r.field("onValueChanged", on_value_changed);
}

// --- Joystick ----------------------------------------------------------------

void Joystick::set_input(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = {};
    float len = v.length();
    // Only vectors longer than 1 are scaled, so a partial tilt keeps its strength: (3, 4) has
    // length 5 and becomes (0.6, 0.8), while (0.3, 0.4) stays as it is.
    input_ = len > 1 ? v * (1 / len) : v;
}

void Joystick::OnPointerUp() { input_ = {}; }

void Joystick::reflect(Reflector& r) {
    Widget::reflect(r);
    r.op("OnPointerUp", &Joystick::OnPointerUp);
}

// --- TouchField --------------------------------------------------------------

void TouchField::on_enable() { scene().system<UiSystem>().add(*this); }

void TouchField::reflect(Reflector& r) { Widget::reflect(r); }

// --- TouchArea ---------------------------------------------------------------

void TouchArea::send(Event e, Vec2 pixel) {
    if (!is_live()) return;
    auto fns = listeners;
    for (auto& fn : fns)
        if (fn) run_listener(*this, [&] { fn(e, pixel); });
    // Handlers may change the object's components: take them first, call those still there.
    std::vector<Handle<Component>> handlers;
    for (auto& c : object().components())
        if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
    for (auto& h : handlers) {
        Component* c = h.get();
        // Checked just before each call, because an earlier handler may have removed this
        // component or switched it off.
        if (!c || !c->is_live()) continue;
        // Not null here: only components that passed this same cast were collected above.
        auto* handler = dynamic_cast<PointerHandler*>(c);
        const char* callback = e == Event::click        ? "OnPointerClick"
                               : e == Event::begin_drag ? "OnBeginDrag"
                                                        : "OnEndDrag";
        auto deliver = [&] {
            switch (e) {
                case Event::click:
                    handler->OnPointerClick(pixel);
                    break;
                case Event::begin_drag:
                    handler->OnBeginDrag(pixel);
                    break;
                case Event::end_drag:
                    handler->OnEndDrag(pixel);
                    break;
            }
        };
        // A Behaviour runs the callback through its own guard, under the callback's name; other
        // components get the same protection as plain listeners.
        if (auto* b = dynamic_cast<Behaviour*>(c))
            b->guarded(callback, deliver);
        else
            run_listener(*this, deliver);
    }
}

void TouchArea::reflect(Reflector& r) { Widget::reflect(r); }

}  // namespace tamburo
