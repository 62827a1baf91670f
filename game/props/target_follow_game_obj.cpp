/*
 * Places the object from the target's z alone: a target at z 10 puts it at z 17, whatever its x
 * and y.
 */
#include "game/props/target_follow_game_obj.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace tamburo {

void TargetFollowGameObj::update() {
    if (scene().time().time_scale == 0) return;
    Object* to = optional(target, "the object stays where it is");
    if (!to) return;
    object().set_position({0, 3.7f, to->position().z + 7});
}

}  // namespace tamburo
