/*
 * Looks up a stage's unlock key in a table that starts at stage 2: stage 5 reads index 3.
 */
#include "game/names.h"

namespace tamburo::names {

const char* stage_key(int stage) {
    static constexpr const char* keys[] = {key::Stage2, key::Stage3, key::Stage4, key::Stage5,
                                           key::Stage6, key::Stage7, key::Stage8, key::Stage9};
    return stage >= 2 && stage <= 9 ? keys[stage - 2] : nullptr;
}

}  // namespace tamburo::names
