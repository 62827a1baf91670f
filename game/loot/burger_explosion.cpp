/*
 * Hands the scene's table and chance to the shared roll in LootDrop, where a null position is
 * logged and nothing drops.
 */
#include "game/loot/burger_explosion.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace tamburo {

void BurgerExplosion::reflect(Reflector& r) {
    r.field("player", player);
    r.field("LootTable", LootTable);
    r.field("dropChange", dropChange);
    r.op("CalculateLoot", &BurgerExplosion::CalculateLoot);
}

void BurgerExplosion::CalculateLoot(Object* position) { calculate_loot(LootTable, dropChange, position); }

}  // namespace tamburo
