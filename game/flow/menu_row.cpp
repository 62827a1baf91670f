/*
 * Lays children out by rewriting the anchors of their widgets, scaled and shifted from the child's
 * first widget into an equal cell; a changed child count starts a new pass.
 */
#include "game/flow/menu_row.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"

namespace tamburo {

void MenuRow::reflect(Reflector& r) {
    r.field("areaMin", areaMin);
    r.field("areaMax", areaMax);
    r.field("gap", gap);
}

void MenuRow::late_update() {
    if (object().child_count() != laidOut) Layout();
}

void MenuRow::Layout() {
    const auto& children = object().children();
    laidOut = children.size();
    if (children.empty()) return;
    const float n = static_cast<float>(children.size());
    // With the default area and gap, four children get (0.8 - 0.06) / 4 = 0.185 each.
    const float cell = (areaMax.x - areaMin.x - gap * (n - 1)) / n;
    const float height = areaMax.y - areaMin.y;
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto widgets = children[i]->get_components_in_children<Widget>(true);
        if (widgets.empty()) continue;
        // The child's first widget fills the cell; the others follow it.
        const Vec2 from_min = widgets.front()->anchor_min;
        // Copies are needed: the loop below overwrites the first widget's anchors while place
        // still uses the old ones.
        const Vec2 from_size = widgets.front()->anchor_max - from_min;
        const Vec2 to_min{areaMin.x + static_cast<float>(i) * (cell + gap), areaMin.y};
        // A first widget of zero anchor width keeps scale 1, which avoids dividing by zero.
        const float sx = from_size.x != 0 ? cell / from_size.x : 1;
        const float sy = from_size.y != 0 ? height / from_size.y : 1;
        auto place = [&](Vec2 p) {
            return Vec2{to_min.x + (p.x - from_min.x) * sx, to_min.y + (p.y - from_min.y) * sy};
        };
        for (Widget* w : widgets) {
            w->anchor_min = place(w->anchor_min);
            w->anchor_max = place(w->anchor_max);
        }
    }
}

}  // namespace tamburo
