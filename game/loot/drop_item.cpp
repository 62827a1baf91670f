/*
 * Passes its table to the shared roll; clone_wait pairs the clones, so five of them wait 0, 0,
 * 0.1, 0.1 and 0.2 s.
 */
#include "game/loot/drop_item.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace tamburo {

void DropItem::reflect(Reflector& r) {
    r.field("player", player);
    r.field("LootTable", LootTable);
    r.field("dropChange", dropChange);
    r.op("CalculateLoot", &DropItem::CalculateLoot);
}

void DropItem::CalculateLoot(Object* position) { calculate_loot(LootTable, dropChange, position); }

}  // namespace tamburo
