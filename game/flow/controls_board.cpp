/*
 * Holds the board's texts in two languages and puts them on its labels. Open and Close are
 * registered as operations in reflect(), and both hand the same panel to the inherited StandIn,
 * with true to show the board and false to leave it. ShowTexts overrides the base class's hook and
 * fills all four labels for the language it is given.
 */
#include "game/flow/controls_board.h"

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/text/player_message.h"

namespace tamburo {

namespace {
// In each pair the English text comes first and the Indonesian second; a changed key or button has
// to be changed in both halves of kBody.
const PlayerText kOpen{"Controls", "Kontrol"};
const PlayerText kTitle{"Controls", "Kontrol"};
const PlayerText kBack{"Back", "Kembali"};
// One line a device; the board wraps them.
const PlayerText kBody{
    "Keyboard: WASD or the arrow keys move, Space jumps, J or left Ctrl attacks, Escape pauses.\n"
    "Controller: the left stick moves, A jumps, X attacks, Start or B pauses.\n"
    "Touch: drag the joystick, tap the jump and attack buttons, tap pause.\n"
    "Menus: the arrows or Tab choose, Enter or Space press, Escape goes back.",
    "Papan ketik: WASD atau tombol panah bergerak, Spasi melompat, J atau Ctrl kiri menyerang, Escape menjeda.\n"
    "Kontroler: stik kiri bergerak, A melompat, X menyerang, Start atau B menjeda.\n"
    "Layar sentuh: geser joystick, ketuk tombol lompat dan serang, ketuk jeda.\n"
    "Menu: tombol panah atau Tab memilih, Enter atau Spasi menekan, Escape kembali."};
}  // namespace

void ControlsBoard::reflect(Reflector& r) {
    r.field("optionPanel", optionPanel);
    r.field("controlsPanel", controlsPanel);
    r.field("openLabel", openLabel);
    r.field("title", title);
    r.field("body", body);
    r.field("backLabel", backLabel);
    r.op("Open", &ControlsBoard::Open);
    r.op("Close", &ControlsBoard::Close);
}

void ControlsBoard::Open() { StandIn(controlsPanel, true); }

void ControlsBoard::Close() { StandIn(controlsPanel, false); }

void ControlsBoard::ShowTexts(int language) {
    openLabel->text = kOpen.in(language);
    title->text = kTitle.in(language);
    body->text = kBody.in(language);
    backLabel->text = kBack.in(language);
}

}  // namespace tamburo
