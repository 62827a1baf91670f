#pragma once
// What the loot tables share: the table entry, the weighted pick, the clone
// sequence that spreads a drop over time, and the glide of the loot-table
// object after the hero. DropItem and BurgerExplosion roll a chance and pick
// an entry of their table; ControllExplosion always drops one fixed template.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/handle.h"
#include "engine/core/sequence.h"

namespace tamburo {

class Object;

// One entry of a loot table.
struct LootEntry {
    std::string name;               // a label for the designer; the code never reads it
    Handle<Object> item{"item"};    // template cloned lengthItem times when the entry is chosen
    Handle<Object> itemV{"itemV"};  // companion cloned once when item is named "Hambuger_Eat_Follow"
    int DropRarity = 0;             // weight of the entry in the weighted pick
    int lengthItem = 0;             // number of clones of item
    bool autoActive = false;        // copied into the loot table's glide flag when chosen

    void reflect(Reflector& r);
};

// Sum of the weights, in list order.
template <class Entry>
int total_weight(const std::vector<Entry>& table) {
    int total = 0;
    for (const Entry& e : table) total += e.DropRarity;
    return total;
}

// The weighted pick for a drawn b: walks the entries in order, choosing the
// first one with b <= its weight and taking each passed weight off b. The
// comparison is <=, so the first entry wins one value more than its weight and
// the last one value less. -1 when the walk passes the end (an empty table, or
// weights that are negative).
template <class Entry>
int pick_loot(const std::vector<Entry>& table, int b) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (b <= table[i].DropRarity) return static_cast<int>(i);
        b -= table[i].DropRarity;
    }
    return -1;
}

// Base of the three loot tables; not a component of its own.
class LootDrop : public Behaviour {
public:
    Handle<Object> player{"player"};  // the hero: what the loot-table object glides to

    // Whether the loot-table object glides after `player` (read-out for tools and tests).
    bool gliding() const { return autoAcitveP; }

    // The most clones one drop makes; a larger count is logged and cut to this.
    static constexpr int kMaxClones = 1000;

protected:
    // While true, this object glides towards `player`: 0.2 units a frame, not
    // scaled by the frame time. Copied from the chosen entry at each drop.
    bool autoAcitveP = false;

    void update() override;

    // Seconds of scaled time that clone x waits before it is made.
    virtual float clone_wait(int x) const = 0;

    // The chance roll and the weighted pick: the chosen entry, or nullptr when
    // nothing drops. The roll draws 0..9 and drops when that is <= dropChange;
    // otherwise it writes "No loot for me". Then b is drawn from 0..total-1 (0
    // when the total is 0 or less) and the pick walks the table.
    template <class Entry>
    const Entry* roll(const std::vector<Entry>& table, int dropChange) {
        if (!chance(dropChange)) return nullptr;
        const int pick = pick_loot(table, draw(total_weight(table)));
        return pick < 0 ? nullptr : &table[static_cast<std::size_t>(pick)];
    }

    // The CalculateLoot of DropItem and BurgerExplosion: rolls on table and drops
    // the chosen entry at `position` (logged once, nothing drops, when it is null).
    template <class Entry>
    void calculate_loot(const std::vector<Entry>& table, int dropChange, Object* position) {
        if (!position) {
            error_once("CalculateLoot has no drop position");
            return;
        }
        if (const Entry* entry = roll(table, dropChange)) drop_entry(*entry, *position);
    }

    // A chosen entry drops: this object moves to the drop, the clones start,
    // the companion appears, and the glide flag takes the entry's value.
    void drop_entry(const LootEntry& entry, Object& position);

    // Starts one clone sequence per clone, all in this frame, then clones the
    // companion at once when the template is the flying burger (even with no
    // clones to make).
    void release(Object& item, const Handle<Object>& itemV, Object& position, int lengthItem);

    // Clone x of lengthItem: waits clone_wait(x), clones obj where p is then;
    // the last clone of the flying burger removes every "eatV" object.
    Sequence dropItemYield(Handle<Object> obj, int x, Handle<Object> p, int lengthItem);

private:
    // The chance roll; false (logged) when nothing drops.
    bool chance(int dropChange);
    // A uniform integer from 0 to n - 1 (0 when n <= 0), from the game's generator.
    int draw(int n);
};

}  // namespace tamburo
