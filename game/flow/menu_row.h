#pragma once
// Lines up the buttons built under a container (the menu's shop list) side by
// side inside an area of the screen: each child gets an equal cell, and its
// widgets keep their places relative to the child's own first widget.
// The children are laid out again whenever their number changes.
#include <cstddef>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace tamburo {

class MenuRow : public Behaviour {
    TAMBURO_COMPONENT(MenuRow)
public:
    Vec2 areaMin{0.1f, 0.4f};  // screen anchors (0..1) of the row
    Vec2 areaMax{0.9f, 0.6f};
    float gap = 0.02f;  // between cells, in screen widths

    // Places every child in its cell now.
    void Layout();

    void reflect(Reflector& r) override;

protected:
    void start() override { Layout(); }
    void late_update() override;

private:
    std::size_t laidOut = 0;  // the number of children at the last layout
};

}  // namespace tamburo
