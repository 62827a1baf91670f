#pragma once
#include "engine/core/behaviour.h"

namespace tamburo {

// A marker for the scene, without fields or code.
class HitTable : public Behaviour {
    TAMBURO_COMPONENT(HitTable)
};

}  // namespace tamburo
