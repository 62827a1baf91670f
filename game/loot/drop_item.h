#pragma once
// The loot table of the barrel breaker. At each break it rolls whether
// anything drops (a draw from 0..9 against dropChange), picks one entry by
// weight, and clones that entry's template at the barrel in pairs, one pair
// every 0.1 s. The flying burger brings a companion effect that its last
// clone removes.
#include <vector>

#include "game/loot/loot_drop.h"

namespace tamburo {

class DropItem : public LootDrop {
    TAMBURO_COMPONENT(DropItem)
public:
    // One entry of the table.
    struct DropCurrency : LootEntry {};

    std::vector<DropCurrency> LootTable;  // in the order of the weighted pick
    int dropChange = 0;                   // drops when a draw from 0..9 is <= this: -1 never, 4 one in two, 9 always

    // Rolls and drops at the placement of `position` (the broken barrel), which
    // is read now and again when each clone is made.
    void CalculateLoot(Object* position);

    void reflect(Reflector& r) override;

protected:
    // Clones come in pairs: clone x waits (x div 2) x 0.1 s.
    float clone_wait(int x) const override { return static_cast<float>(x / 2) * 0.1f; }
};

}  // namespace tamburo
