#pragma once
// The stage's dialog box: shows dialog n line by line and remembers which
// dialog ran last.
//
// Only what the hero controllers reach is declared for now; the real class
// (texts, line by line, cameras) comes with the dialog subsystem and replaces
// this header. Until then no scene can hold one, `current` stays empty, and
// every call through it throws MissingReference, which the engine logs.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"
#include "engine/core/log.h"

namespace tamburo {

class DialogControl : public Behaviour {
    TAMBURO_CURRENT(DialogControl)
public:
    // Which dialog (1 guide, 2 or 3 trainer) is running or ran last; 0 until the first.
    int validationDialog = 0;

    // Opens dialog n. Never runs while `current` is empty; the body only keeps the linker happy.
    void Dialog(int /*n*/) { error_once("Dialog: the dialog box is not built yet"); }
};

}  // namespace tamburo
