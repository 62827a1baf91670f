#pragma once
// The story's fixed steps per frame stand still while the game's time scale is 0.
#include "engine/core/time.h"

namespace tamburo {

inline bool time_stands_still(const Time& time) { return time.time_scale == 0; }

}  // namespace tamburo
