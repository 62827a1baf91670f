#pragma once
// Pointers acting on the scene's widgets: the mouse and every finger on a
// touch screen, each on its own, several at once. Positions are pixels with
// (0, 0) at the bottom left, as widget rectangles are.
//
// A pointer goes down on the topmost widget under it (higher layer first,
// then the one later in the tree, as they are drawn). Texts let pointers
// through; an image takes them for the nearest button, slider, toggle,
// joystick or touch area above it in the tree, else swallows them, as a panel
// hides what lies beneath. The widget that a pointer went down on keeps it
// until it goes up:
//  - a button is clicked when the pointer goes up inside it;
//  - a slider follows the pointer along its width;
//  - a toggle flips when the pointer goes up inside it;
//  - a joystick points from its centre to the pointer (its half-size is full
//    tilt) and is released when the pointer goes up;
//  - a touch field adds up the pointer's movement as drag distance;
//  - a touch area gets a click, or begin-drag and end-drag once the pointer
//    has moved more than a few pixels.
#include <map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace tamburo {

class Scene;
class Widget;

// The scene's live widgets in the order they are drawn: by layer, then in tree order.
std::vector<Widget*> widgets_in_draw_order(Scene& scene);

class UiPointer {
public:
    // The mouse's pointer id; fingers use any other.
    static constexpr long kMouse = -1;

    void down(long id, Vec2 pixel, Scene& scene, float screen_w, float screen_h);
    void move(long id, Vec2 pixel, Scene& scene, float screen_w, float screen_h);
    void up(long id, Vec2 pixel, Scene& scene, float screen_w, float screen_h);
    // Lets go of everything (focus lost): joysticks are released, nothing is clicked.
    void cancel_all();

    // Whether some pointer is held down on this widget.
    bool holds(const Widget* w) const;
    // The widget a pointer at this pixel would go down on (nullptr: none, or swallowed by an image).
    static Widget* target_at(Vec2 pixel, Scene& scene, float screen_w, float screen_h);
    // The same over widgets already in draw order (several look-ups in one frame).
    static Widget* target_at(Vec2 pixel, const std::vector<Widget*>& in_draw_order, float screen_w, float screen_h);

    // Where the mouse is (for hover highlights); negative when it is outside.
    Vec2 mouse{-1, -1};

private:
    struct Held {
        Handle<Widget> widget;
        Vec2 start, last;
        bool dragging = false;
    };
    void follow(Held& h, Vec2 pixel, float screen_w, float screen_h);
    std::map<long, Held> held_;
};

}  // namespace tamburo
