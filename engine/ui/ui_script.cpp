/*
 * Works widgets without a pointer: each operation finds its target, refuses with a reason when it
 * cannot act, and otherwise calls the widget's own method, so listeners run as they do for a real
 * press. Stick, release and drag go to every live widget of their kind, while the rest name one
 * object by path. The checks come before any widget is touched, so a false return means that
 * nothing was changed.
 */
#include "engine/ui/ui_script.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/ui/widgets.h"

namespace tamburo {

namespace {

// Returns false so that a caller can set the reason and leave in one statement.
bool fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

// The live widget of type W at an absolute object path, or nullptr with the reason.
template <class W>
W* live_widget(Scene& s, const std::string& path, const char* what, std::string& why) {
    Object* o = s.find_path(path);
    if (!o) {
        fail(why, "no object at \"" + path + "\"");
        return nullptr;
    }
    W* w = o->get_component<W>();
    if (!w) {
        fail(why, "\"" + path + "\" has no " + what);
        return nullptr;
    }
    if (!w->is_live()) {
        fail(why, std::string("the ") + what + " at \"" + path + "\" is not active");
        return nullptr;
    }
    return w;
}

template <class W>
std::vector<W*> live_widgets(Scene& s) {
    std::vector<W*> out;
    for (auto* w : s.find_components<W>())
        if (w->is_live()) out.push_back(w);
    return out;
}

}  // namespace

bool UiDriver::stick(Scene& s, Vec2 v, std::string& why) {
    auto sticks = live_widgets<Joystick>(s);
    if (sticks.empty()) return fail(why, "no live joystick");
    // Needs no check of v: set_input() turns a non-finite vector into zero and shortens one longer
    // than 1.
    for (auto* j : sticks) j->set_input(v);
    return true;
}

bool UiDriver::release(Scene& s, std::string& why) {
    auto sticks = live_widgets<Joystick>(s);
    if (sticks.empty()) return fail(why, "no live joystick");
    for (auto* j : sticks) j->OnPointerUp();
    return true;
}

bool UiDriver::drag(Scene& s, Vec2 d, std::string& why) {
    // Touch fields add drags up, and a NaN in a sum would stay there, so it is refused before any
    // field gets it.
    if (!std::isfinite(d.x) || !std::isfinite(d.y)) return fail(why, "the drag is not a number");
    auto fields = live_widgets<TouchField>(s);
    if (fields.empty()) return fail(why, "no live touch field");
    for (auto* f : fields) f->add_drag(d);
    return true;
}

bool UiDriver::click(Scene& s, const std::string& path, std::string& why) {
    auto* b = live_widget<Button>(s, path, "button", why);
    if (!b) return false;
    // Button::click() returns silently for such a button; the test here gives the caller a reason.
    if (!b->interactable) return fail(why, "the button at \"" + path + "\" is not interactable");
    b->click();
    return true;
}

bool UiDriver::pointer(Scene& s, const std::string& kind, Vec2 pixel, const std::string& path, std::string& why) {
    TouchArea::Event e;
    if (kind == "click")
        e = TouchArea::Event::click;
    else if (kind == "begin-drag")
        e = TouchArea::Event::begin_drag;
    else if (kind == "end-drag")
        e = TouchArea::Event::end_drag;
    else
        return fail(why, "unknown pointer event \"" + kind + "\" (click, begin-drag or end-drag)");
    auto* area = live_widget<TouchArea>(s, path, "touch area", why);
    if (!area) return false;
    // No drag state is kept, so an end-drag goes out even without a begin-drag before it; the
    // order is up to the caller.
    area->send(e, pixel);
    return true;
}

bool UiDriver::slider(Scene& s, const std::string& path, float value, std::string& why) {
    // set_value() would only log a non-finite value, and this call would still report success.
    if (!std::isfinite(value)) return fail(why, "the slider value is not a number");
    auto* sl = live_widget<Slider>(s, path, "slider", why);
    if (!sl) return false;
    sl->set_value(value);
    return true;
}

bool UiDriver::toggle(Scene& s, const std::string& path, bool on, std::string& why) {
    auto* t = live_widget<Toggle>(s, path, "toggle", why);
    if (!t) return false;
    // Asking for the state the toggle already has succeeds too, though no listener runs.
    t->set_on(on);
    return true;
}

}  // namespace tamburo
