#pragma once
// The number of the dialog that the hero's "look" zone opens in this stage.
//
// Declared here with the one member the hero controllers read; the real class
// comes with the dialog subsystem and replaces this header. Until then
// `current` stays empty and a read through it throws MissingReference.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class StageLookControl : public Behaviour {
    TAMBURO_CURRENT(StageLookControl)
public:
    int stageLook = 0;  // dialog number, a scene value
};

}  // namespace tamburo
