#pragma once
// The wolf of the chase stage "Game_7". Only what the stage controller reaches
// is declared so far: the wolf's chase and sounds come with the chase stage.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class WolfController : public Behaviour {
    TAMBURO_CURRENT(WolfController)
public:
    // true: the wolf chases; false: it stands idle and silent. The stage
    // controller halts it on a death and lets it go on a continue.
    bool isStop = true;
};

}  // namespace tamburo
