/*
 * Ties each pointer id to the widget it went down on until up() or cancel_all(). down() finds the
 * target by walking the draw order backwards and records it in held_; move() and up() do nothing
 * for an id that is not there. follow() turns positions into slider values, joystick vectors and
 * drag distances, and advances h.last so that each stretch of movement counts once.
 */
#include "engine/ui/ui_pointer.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/ui/widgets.h"

namespace tamburo {

namespace {

// Movement beyond this many pixels makes a touch area's press a drag.
constexpr float kDragThreshold = 8;

bool takes_pointers(const Widget* w) {
    if (auto* b = dynamic_cast<const Button*>(w)) return b->interactable;
    return dynamic_cast<const Slider*>(w) || dynamic_cast<const Toggle*>(w) || dynamic_cast<const Joystick*>(w) ||
           dynamic_cast<const TouchField*>(w) || dynamic_cast<const TouchArea*>(w);
}

// A pointer-taking widget on the object or its nearest ancestor that has one.
Widget* owner_of(const Widget& image) {
    // The search starts at the image's own object, so a button beside the image wins over one on a
    // parent.
    for (const Object* o = &image.object(); o; o = o->parent())
        for (auto* w : o->get_components<Widget>())
            if (w->is_live() && takes_pointers(w)) return w;
    return nullptr;
}

}  // namespace

std::vector<Widget*> widgets_in_draw_order(Scene& scene) {
    std::vector<Widget*> out;
    for (auto* o : scene.walk_live())
        for (auto* w : o->get_components<Widget>())
            if (w->is_live()) out.push_back(w);
    // The sort must be stable: widgets of one layer keep the order of the walk, and target_at()
    // relies on that to pick the later of two that overlap.
    std::stable_sort(out.begin(), out.end(), [](const Widget* a, const Widget* b) { return a->layer < b->layer; });
    return out;
}

Widget* UiPointer::target_at(Vec2 pixel, Scene& scene, float screen_w, float screen_h) {
    return target_at(pixel, widgets_in_draw_order(scene), screen_w, screen_h);
}

Widget* UiPointer::target_at(Vec2 pixel, const std::vector<Widget*>& widgets, float screen_w, float screen_h) {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        Widget* w = *it;
        if (dynamic_cast<Text*>(w) || !w->contains(pixel, screen_w, screen_h)) continue;
        if (takes_pointers(w)) return w;
        // Only a switched-off button gets this far. It swallows the pointer, so a press on it does
        // not reach what lies beneath.
        if (auto* b = dynamic_cast<Button*>(w); b && !b->interactable) return nullptr;
        if (dynamic_cast<Image*>(w)) return owner_of(*w);
    }
    return nullptr;
}

void UiPointer::down(long id, Vec2 pixel, Scene& scene, float screen_w, float screen_h) {
    Widget* w = target_at(pixel, scene, screen_w, screen_h);
    if (!w) {
        held_.erase(id);
        return;
    }
    Held& h = held_[id];
    h = Held{};
    h.widget = w;
    h.start = h.last = pixel;
    // Sliders and joysticks answer the press itself, before any movement.
    if (dynamic_cast<Slider*>(w) || dynamic_cast<Joystick*>(w)) follow(h, pixel, screen_w, screen_h);
}

void UiPointer::move(long id, Vec2 pixel, Scene&, float screen_w, float screen_h) {
    auto it = held_.find(id);
    if (it == held_.end()) return;
    follow(it->second, pixel, screen_w, screen_h);
}

void UiPointer::follow(Held& h, Vec2 pixel, float screen_w, float screen_h) {
    Widget* w = h.widget.get();
    if (!w || !w->is_live()) return;
    float x0, y0, x1, y1;
    w->rect(screen_w, screen_h, x0, y0, x1, y1);
    if (auto* s = dynamic_cast<Slider*>(w)) {
        // A slider from x 100 to 300 with the pointer at 150 gives f = 0.25, so a range of 0 to 10
        // is set to 2.5. A rectangle without width gives 0 instead of a division by zero.
        const float f = x1 > x0 ? clamp01((pixel.x - x0) / (x1 - x0)) : 0;
        s->set_value(s->min_value + f * (s->max_value - s->min_value));
    } else if (auto* j = dynamic_cast<Joystick*>(w)) {
        // Half the shorter side is full tilt: in a 200 by 100 rectangle the radius is 50, and 25
        // pixels right of the centre gives x = 0.5. The floor of 1 keeps an empty rectangle from
        // dividing by zero.
        const float radius = std::max(0.5f * std::min(x1 - x0, y1 - y0), 1.0f);
        j->set_input({(pixel.x - (x0 + x1) / 2) / radius, (pixel.y - (y0 + y1) / 2) / radius});
    } else if (auto* f = dynamic_cast<TouchField*>(w)) {
        f->add_drag(pixel - h.last);
    } else if (auto* a = dynamic_cast<TouchArea*>(w)) {
        // Measured from the start of the press, so slow movement adds up over many calls. The flag
        // lets begin_drag go out once per press.
        if (!h.dragging && (pixel - h.start).length() > kDragThreshold) {
            h.dragging = true;
            a->send(TouchArea::Event::begin_drag, h.start);
        }
    }
    h.last = pixel;
}

void UiPointer::up(long id, Vec2 pixel, Scene&, float screen_w, float screen_h) {
    auto it = held_.find(id);
    if (it == held_.end()) return;
    // Copied and erased before any widget code runs, so a handler that asks about this pointer
    // finds it already released.
    Held h = it->second;
    held_.erase(it);
    Widget* w = h.widget.get();
    if (!w || !w->is_live()) return;
    const bool inside = w->contains(pixel, screen_w, screen_h);
    if (auto* b = dynamic_cast<Button*>(w)) {
        if (inside) b->click();
    } else if (auto* t = dynamic_cast<Toggle*>(w)) {
        if (inside) t->set_on(!t->is_on());
    } else if (auto* j = dynamic_cast<Joystick*>(w)) {
        j->OnPointerUp();
    } else if (dynamic_cast<TouchArea*>(w)) {
        // The last stretch may start the drag; its handler may also switch the area off.
        follow(h, pixel, screen_w, screen_h);
        if (auto* a = dynamic_cast<TouchArea*>(h.widget.get()); a && a->is_live())
            a->send(h.dragging ? TouchArea::Event::end_drag : TouchArea::Event::click, pixel);
    } else {
        // Sliders and touch fields still take the movement made since the last move().
        follow(h, pixel, screen_w, screen_h);
    }
}

void UiPointer::cancel_all() {
    // A joystick keeps its vector until told otherwise, so it has to be released here; for the
    // others, forgetting the pointer is enough.
    for (auto& [id, h] : held_)
        if (auto* j = dynamic_cast<Joystick*>(h.widget.get()); j && j->is_live()) j->OnPointerUp();
    held_.clear();
}

bool UiPointer::holds(const Widget* w) const {
    for (const auto& [id, h] : held_)
        if (h.widget.get() == w) return true;
    return false;
}

}  // namespace tamburo
