#pragma once
// The keys that play the game: one table for the desktop window and for input
// scripts, so that `key space down` in a script does what Space does in the
// window.
//
//   space, return         jump: buttons with hotkey "space", else buttons bound to .Jump
//                         (of several buttons with the hotkey, those on the top layer)
//   j, left ctrl          attack: buttons with hotkey "j", else buttons bound to .Attack
//   escape                pause / resume the application
//   w a s d, arrow keys   the on-screen joystick (and the "Horizontal" / "Vertical" axes)
//   return, keypad enter  click the focused button of a menu
//   tab (shift: back)     the next button of a menu
//
// On a menu (a board, a panel over the stage: a button shows that is not one of
// the play controls, engine/ui/focus.h) the keys work its buttons instead: the stick keys move the focus to the nearest
// button that way, Tab to the next, Enter clicks the focused one, and so does
// Space once the focus shows (before that Space clicks the screen's buttons
// with hotkey "space", as the story's "NEXT >>", else shows the focus; never
// the jump button under a panel). Escape goes back: it resumes a
// paused game, else clicks the screen's "Back", "Close" or "Ok" button, else
// pauses. In play Escape always pauses (a game resumed by its Resume button
// pauses again at once).
//
// While a dialog box is open (a button with hotkey "space" shows among the
// screen's buttons) its button takes Space and Enter, whatever the focus.
// While a test advert's card shows (engine/platform/test_adverts.h) the keys
// work the card alone: Enter and Space press its button, Escape leaves it.
//
// Key names are lower case, as SDL names them ("space", "left ctrl", "up").
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tamburo {

class AdvertOverlayState;
class Application;
class Input;
class Scene;
class Widget;

enum class KeyAction { jump, attack, pause, stick_up, stick_down, stick_left, stick_right, confirm, next_focus };

struct KeyBinding {
    const char* key;
    KeyAction action;
};

// Every mapped key, in the order above.
const std::vector<KeyBinding>& key_bindings();
// The action of a key; false for a key that plays no part in the game.
bool key_action(const std::string& key, KeyAction& out);
// The key names of the table, comma-separated, for messages.
std::string mapped_key_names();
// The held stick keys per axis: x right minus left, y up minus down (each -1, 0 or 1).
Vec2 stick_keys(const std::function<bool(const std::string&)>& held);
// The same direction at most 1 long: what the joystick gets.
Vec2 stick_from_keys(const std::function<bool(const std::string&)>& held);

// Clicks every live, interactable button on the highest layer among those whose hotkey is `hotkey`; when none has
// it, the buttons bound to the hotkey's action ("space": an operation named Jump,
// "j": Attack). Returns how many were clicked.
int click_hotkey(Scene& scene, const std::string& hotkey);

// What the keys reach: the application (pause), the keys' state, the active
// scene (empty between scenes) and the advert card on screen (none: nullptr).
struct KeyTarget {
    Application& app;
    Input& input;
    Scene* scene;
    AdvertOverlayState* card = nullptr;
};

// What a player's keys do to the game: presses act, held stick keys drive the
// joysticks. The desktop feeds it SDL's keys, the script player its `key` lines.
class KeyControls {
public:
    // A key went down or up. Every key reaches the engine's Input; the first
    // press of a mapped key acts (a held key's repeats do not).
    void key(const KeyTarget& to, const std::string& name, bool down, bool repeat = false);
    // Does what a key's action does once (a game controller's buttons);
    // `reverse` turns next_focus into the previous one.
    static void act(const KeyTarget& to, KeyAction action, bool reverse = false);
    // Once a frame after the keys: the held stick keys plus `extra` (a game
    // controller's stick) drive every live joystick that `held_by_pointer`
    // does not claim. When they let go, the joysticks are released once. On a
    // menu the joysticks are let go and each push of `extra` past half way
    // moves the focus once.
    void update(const KeyTarget& to, Vec2 extra, const std::function<bool(const Widget*)>& held_by_pointer);
    // Lets go of every held key (focus lost, an advert).
    void release_all(const KeyTarget& to);

private:
    std::set<std::string> held_;
    bool driving_stick_ = false;  // keys or the pad moved the joystick last frame
    Vec2 pad_push_;               // the way the pad pushed the focus last frame (0: resting)
};

}  // namespace tamburo
