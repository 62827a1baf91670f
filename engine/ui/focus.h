#pragma once
// The keyboard's and game controller's focus on a screen of buttons: a menu,
// a board, a panel over the stage. Keys drive it while the screen shows a
// menu, that is a button that is not one of the play controls (the widgets
// beside an on-screen joystick, on objects of the same parent: jump, attack,
// pause):
//
//   arrow keys / WASD, the controller's stick   the nearest button that way
//   Tab, Shift+Tab                              the next / previous button, in drawing order
//   Enter, Space, controller A                  click the focused button (flip a toggle)
//   left / right on a focused slider            move it by a tenth of its range
//
// The buttons, toggles and sliders that can take the focus are those a finger
// could press at their centre (live, interactable, not covered by a panel),
// the play controls left out. The focus shows (the UI
// renderer rings it) from the first key that moves or uses it; when its button
// goes away (a board turns, a panel closes) it passes to the first one that can
// take it (when none can on a menu, the next that shows), and back in play it
// goes until a key asks for it again. Each scene has its own (a scene system).
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"

namespace tamburo {

class Widget;

class UiFocus : public SceneSystem {
public:
    explicit UiFocus(Scene&) {}
    // The widgets that can take the focus, in drawing order.
    static std::vector<Widget*> focusable(Scene& scene);
    // The same, and whether the play controls show (an on-screen joystick can be reached).
    static std::vector<Widget*> focusable(Scene& scene, bool& controls_shown);
    // Whether the keys work a menu: something can take the focus.
    static bool navigating(Scene& scene);

    // The focused widget, or nullptr before the keys have used the focus in this scene.
    Widget* focused() const;
    bool engaged() const { return engaged_; }
    // Keeps the focus on a widget that can take it (the first one when its own went away).
    void refresh(Scene& scene);
    // Moves to the nearest widget whose centre lies towards `direction` (screen
    // axes, y up); the first key only shows the focus where it is.
    void move(Scene& scene, Vec2 direction);
    // The next (+1) or previous (-1) widget in drawing order, round the end.
    void step(Scene& scene, int by);
    // A key pressed `w` without the focus (a dialog's Next takes Space and
    // Enter): a focus that shows goes there, so that the ring tells where the key went.
    void follow(Widget* w);
    // Clicks the focused button or flips the focused toggle; false when nothing
    // was focused (the focus shows now).
    bool activate(Scene& scene);

private:
    // Shows the focus; true when it was already showing.
    bool engage(Scene& scene);
    Handle<Widget> focused_;
    bool engaged_ = false;
};

}  // namespace tamburo
