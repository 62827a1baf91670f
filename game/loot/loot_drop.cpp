/*
 * Carries out the drops of the loot classes. drop_entry moves this object to the drop point and
 * calls release, which starts one dropItemYield sequence per clone; each waits as long as the
 * subclass's clone_wait says, then makes its clone. Separately, update glides this object towards
 * the player while autoAcitveP is set.
 */
#include "game/loot/loot_drop.h"

#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "game/names.h"

namespace tamburo {

void LootEntry::reflect(Reflector& r) {
    r.field("name", name);
    r.field("item", item);
    r.field("itemV", itemV);
    r.field("DropRarity", DropRarity);
    r.field("lengthItem", lengthItem);
    r.field("autoActive", autoActive);
}

bool LootDrop::chance(int dropChange) {
    // The draw is 0 to 9, so with dropChange 2 the draws 0, 1 and 2 pass: three in ten.
    if (draw(10) > dropChange) {
        Log::info("No loot for me");
        return false;
    }
    return true;
}

int LootDrop::draw(int n) { return engine().random.range(0, n); }

void LootDrop::update() {
    if (!autoAcitveP) return;
    Object& self = object();
    // The step is 0.2 units per call, not per second: a player standing 10 units away is reached
    // in 50 calls.
    self.set_position(move_towards(self.position(), player->position(), 0.2f));
}

void LootDrop::drop_entry(const LootEntry& entry, Object& position) {
    if (!entry.item) {
        error_once("the chosen loot entry \"" + entry.name + "\" has no item template; nothing drops");
        return;
    }
    object().set_position(position.position());
    release(*entry.item, entry.itemV, position, entry.lengthItem);
    // Set on each drop, so an entry without autoActive also ends a glide left on by an earlier
    // one.
    autoAcitveP = entry.autoActive;
}

void LootDrop::release(Object& item, const Handle<Object>& itemV, Object& position, int lengthItem) {
    if (lengthItem > kMaxClones) {
        // A damaged count (a scene value, or the saved "getBurger") must not stall the game.
        error_once(std::to_string(lengthItem) + " clones of \"" + item.name + "\" asked for; making " +
                   std::to_string(kMaxClones));
        // The cut count is also what the sequences receive, so that the last clone made still
        // recognises itself as the last.
        lengthItem = kMaxClones;
    }
    for (int x = 0; x < lengthItem; ++x) run(dropItemYield(&item, x, &position, lengthItem));
    if (item.name != names::object::Hambuger_Eat_Follow) return;
    if (Object* companion = itemV.get()) {
        scene().instantiate(*companion, position.position(), Quat::identity());
    } else {
        error_once("the template \"" + item.name + "\" has no companion (itemV) to clone");
    }
}

// obj and p are handles, not raw pointers, because either object may be destroyed during the wait.
Sequence LootDrop::dropItemYield(Handle<Object> obj, int x, Handle<Object> p, int lengthItem) {
    // Named for the line a vanished template or placement leaves in the log.
    obj.set_name("the loot template");
    p.set_name("the drop position");
    co_await wait(clone_wait(x));
    // The placement is read now: a drop placed on something that moves follows it.
    scene().instantiate(*obj, p->position(), Quat::identity());
    // With six clones in DropItem's pairs, x = 5 is the last and clears the companions after 0.2
    // s. The search is by tag across the scene, so companions of other drops go too.
    if (x + 1 == lengthItem && obj->name == names::object::Hambuger_Eat_Follow)
        for (Object* companion : scene().find_all_with_tag(names::tag::eatV)) companion->destroy();
}

}  // namespace tamburo
