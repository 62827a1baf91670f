#pragma once
// A loot table like DropItem's that releases its clones one by one, one every
// 0.1 s. Nothing in the game calls it by itself: a scene binds CalculateLoot
// to an event that passes the drop position.
#include <vector>

#include "game/loot/loot_drop.h"

namespace tamburo {

class BurgerExplosion : public LootDrop {
    TAMBURO_COMPONENT(BurgerExplosion)
public:
    // One entry of the table; the same fields as DropItem's.
    struct DropCurrency : LootEntry {};

    std::vector<DropCurrency> LootTable;  // in the order of the weighted pick
    int dropChange = 0;                   // drops when a draw from 0..9 is <= this

    // Rolls and drops at the placement of `position`, as DropItem does.
    void CalculateLoot(Object* position);

    void reflect(Reflector& r) override;

protected:
    // One clone every 0.1 s: clone x waits x x 0.1 s.
    float clone_wait(int x) const override { return static_cast<float>(x) * 0.1f; }
};

}  // namespace tamburo
