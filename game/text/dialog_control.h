#pragma once
// The stage's dialog box. Dialog(n) loads text set n (1 the guide, 2 and 3 the
// trainer) in the saved language and shows its first line; every press of the
// box's button (DialogText) shows the next line and switches between the
// camera on the character and the camera on the hero; the press after the
// last line runs what the dialog unlocks (ValidDialog):
//
//   1  the guide's finish appears and, 2 s later, the guide runs to it;
//   2  the trainer starts the lesson; set 3 is loaded for the trainer's return;
//   3  the barrels come back, the controls show, the lesson zones hide, the
//      trainer's magic plays and 3 s later it runs to the finish.
//
// The line counter only moves forward (but for the reset after dialog 2), so a
// dialog that is over opens nothing: Open() shows the box only for a line.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/ui/widgets.h"
#include "game/text/player_message.h"

namespace tamburo {

class DialogControl : public Behaviour {
    TAMBURO_COMPONENT(DialogControl)
    TAMBURO_CURRENT(DialogControl)
public:
    int statusLanguage = 1;               // language of the loaded set (the saved "language" at loading)
    Handle<Text> dialogTxt{"dialogTxt"};  // the dialog box's line
    int validationDialog = 0;             // the dialog (1..3) running or run last; 0 until the first

    // Opens dialog i: sets 1..3 load (and become validationDialog); other
    // positive numbers go on with the loaded set; 0 or less do nothing.
    void Dialog(int i);
    // The box's button: the next line, or after the last one ValidDialog.
    void DialogText();
    // What the dialog that ran last unlocks.
    void ValidDialog();

    // Whether Dialog(i) would show a line (rather than nothing, or an ending).
    bool ShowsLine(int i) const;
    // A dialog zone's opening: the character's camera, the dialog box and
    // Dialog(i), when Dialog(i) has a line to show; otherwise nothing (logged
    // once, but for i <= 0, a stage's "no dialog here"): no empty box, no
    // stopped clock.
    bool Open(int i);

    // The lines of text set 1..3 (empty for any other number).
    static const std::vector<PlayerText>& TextSet(int set);

    // Read-outs for tests and tools.
    int dialog_status() const { return dialogStatus; }
    bool next_on_character() const { return cam; }
    const std::vector<std::string>& loaded_lines() const { return languageDialog; }

    static constexpr float kGuideDelay = 2.0f;  // seconds from dialog 1's end to the guide's run

    void reflect(Reflector& r) override;

protected:
    void start() override;

private:
    std::vector<std::string> languageDialog;  // the loaded set's lines
    int dialogStatus = 1;                     // number (from 1) of the next line
    bool cam = true;                          // the next line shows the character (true) or the hero

    void Dialog1();
    void Dialog2();
    void Dialog3();
    void Load(int set);
    // Turns both dialog cameras off.
    void CamerasOff();
    Sequence GuideRuns();
};

}  // namespace tamburo
