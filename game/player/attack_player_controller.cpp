#include "game/player/attack_player_controller.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace tamburo {

void AttackPlayerController::on_collision_enter(const Collision& c) {
    // The tag is the other collider's, which is its object's.
    Log::info("AttackPlayerController collision : " + (c.other ? c.other->tag : std::string()));
}

void AttackPlayerController::on_trigger_enter(Collider& other) {
    Log::info("AttackPlayerController collider : " + other.object().tag);
}

}  // namespace tamburo
