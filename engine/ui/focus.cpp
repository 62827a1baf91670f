#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/ui_pointer.h"
#include "engine/ui/widgets.h"

namespace tamburo {

namespace {

// Rectangles are fractions of the screen; the hit test runs on the reference screen.
constexpr float kWidth = 1280, kHeight = 720;

Vec2 centre(const Widget& w) {
    float x0, y0, x1, y1;
    w.rect(kWidth, kHeight, x0, y0, x1, y1);
    return {(x0 + x1) / 2, (y0 + y1) / 2};
}

bool can_focus(const Widget* w) {
    if (auto* b = dynamic_cast<const Button*>(w)) return b->interactable;
    return dynamic_cast<const Toggle*>(w) || dynamic_cast<const Slider*>(w);
}

}  // namespace

std::vector<Widget*> UiFocus::focusable(Scene& scene) {
    bool in_play = false;
    return focusable(scene, in_play);
}

std::vector<Widget*> UiFocus::focusable(Scene& scene, bool& controls_shown) {
    const auto widgets = widgets_in_draw_order(scene);
    auto reached = [&](Widget* w) { return UiPointer::target_at(centre(*w), widgets, kWidth, kHeight) == w; };
    // The play controls: the joysticks a finger can reach and the widgets on the objects beside them.
    std::vector<const Object*> beside;  // the parents of those joysticks (nullptr: the scene's roots)
    for (Widget* w : widgets)
        if (dynamic_cast<Joystick*>(w) && reached(w)) beside.push_back(w->object().parent());
    controls_shown = !beside.empty();
    auto in_controls = [&](const Widget* w) {
        return w->playControl || std::find(beside.begin(), beside.end(), w->object().parent()) != beside.end();
    };
    std::vector<Widget*> out;
    for (Widget* w : widgets)
        if (can_focus(w) && !in_controls(w) && reached(w)) out.push_back(w);
    return out;
}

bool UiFocus::navigating(Scene& scene) { return !focusable(scene).empty(); }

Widget* UiFocus::focused() const { return engaged_ ? focused_.get() : nullptr; }

void UiFocus::refresh(Scene& scene) {
    if (!engaged_) return;
    bool controls_shown = false;
    const auto all = focusable(scene, controls_shown);
    Widget* now = focused_.get();
    if (now && std::find(all.begin(), all.end(), now) != all.end()) return;
    // Back in play the focus goes until a key asks for it again (and costs the frames nothing);
    // between two boards of a menu it waits for the next.
    if (all.empty() && controls_shown) engaged_ = false;
    focused_ = all.empty() ? Handle<Widget>() : Handle<Widget>(all.front());
}

bool UiFocus::engage(Scene& scene) {
    const bool was = engaged_ && focused_.get();
    engaged_ = true;
    refresh(scene);
    return was;
}

void UiFocus::move(Scene& scene, Vec2 d) {
    if (!engage(scene) || d.length() == 0) return;
    Widget* from = focused_.get();
    if (auto* s = dynamic_cast<Slider*>(from); s && std::abs(d.x) > std::abs(d.y)) {
        const float tenth = (s->max_value - s->min_value) / 10;
        s->set_value(s->value() + (d.x > 0 ? 1.0f : -1.0f) * (s->whole_numbers ? std::max(1.0f, tenth) : tenth));
        return;
    }
    d = d * (1 / d.length());
    const Vec2 c = centre(*from);
    Widget* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    for (Widget* w : focusable(scene)) {
        if (w == from) continue;
        const Vec2 to = centre(*w) - c;
        const float along = to.x * d.x + to.y * d.y;
        if (along <= 1) continue;
        // Straight ahead beats nearer but off to the side.
        const float across = std::abs(to.x * d.y - to.y * d.x);
        const float score = along + 2 * across;
        if (score < best_score) best_score = score, best = w;
    }
    if (best) focused_ = Handle<Widget>(best);
}

void UiFocus::step(Scene& scene, int by) {
    if (!engage(scene)) return;
    const auto all = focusable(scene);
    if (all.empty()) return;
    auto at = std::find(all.begin(), all.end(), focused_.get()) - all.begin();
    const auto n = static_cast<long>(all.size());
    // From nowhere, forwards starts at the first and backwards at the last.
    if (at == n) at = by > 0 ? -1 : n;
    focused_ = Handle<Widget>(all[static_cast<std::size_t>(((at + by) % n + n) % n)]);
}

void UiFocus::follow(Widget* w) {
    if (engaged_ && w) focused_ = Handle<Widget>(w);
}

bool UiFocus::activate(Scene& scene) {
    if (!engage(scene)) return false;
    Widget* w = focused_.get();
    if (auto* b = dynamic_cast<Button*>(w)) {
        b->click();
        return true;
    }
    if (auto* t = dynamic_cast<Toggle*>(w)) {
        t->set_on(!t->is_on());
        return true;
    }
    return w != nullptr;
}

}  // namespace tamburo
