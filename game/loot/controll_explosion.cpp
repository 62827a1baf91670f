/*
 * Releases a saved number of clones through LootDrop::release. The count is read once in start, so
 * a value saved later does not change this scene's shower. update turns a set isStart into a
 * single CalculateLoot call.
 */
#include "game/loot/controll_explosion.h"

#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "game/names.h"

namespace tamburo {

void ControllExplosion::reflect(Reflector& r) {
    r.field("isStart", isStart);
    r.field("transformPosition", transformPosition);
    r.field("player", player);
    r.field("item", item);
    r.field("itemV", itemV);
    r.field("autoActive", autoActive);
    r.op("CalculateLoot", &ControllExplosion::CalculateLoot);
}

void ControllExplosion::start() { lengthItem = engine().store().get_int(names::key::getBurger); }

void ControllExplosion::update() {
    if (isStart) {
        // Cleared first: a missing position must not retry every frame.
        isStart = false;
        CalculateLoot(&*transformPosition);
    }
    // This override replaces the base update, which does the glide, so it must be called here. It
    // comes after the drop, so a glide switched on above begins in the same frame.
    LootDrop::update();
}

void ControllExplosion::CalculateLoot(Object* position) {
    if (!position) {
        error_once("CalculateLoot has no drop position");
        return;
    }
    if (!item) {
        error_once("no item template to shower");
        return;
    }
    release(*item, itemV, *position, lengthItem);
    autoAcitveP = autoActive;
}

}  // namespace tamburo
