/*
 * Turns a contact into a saved checkpoint and a pose that is renewed every frame. StartAction
 * swaps the two looks, sets valid and saves the key; update stays idle until valid is set. The
 * saved key is not read back here, so a new run of the scene starts with the barrel untaken.
 */
#include "game/loot/barrel_check_point.h"

#include <algorithm>
#include <string>

#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "game/names.h"

namespace tamburo {

void BarrelCheckPoint::reflect(Reflector& r) {
    r.field("barrelControl", barrelControl);
    r.field("targetShow", targetShow);
    r.field("targetHide", targetHide);
    r.field("valid", valid);
    r.op("StartAction", &BarrelCheckPoint::StartAction);
}

void BarrelCheckPoint::start() {
    current = this;
    valid = false;
    if (barrelControl.size() <= kRespawnIndex)
        error_once("barrelControl holds " + std::to_string(barrelControl.size()) + " objects; it needs " +
                   std::to_string(kRespawnIndex + 1) + " (four held upright and the respawn point)");
}

void BarrelCheckPoint::update() {
    if (!valid) return;
    const Quat upright = Quat::euler(90, 0, 0);
    // start only reports a short list, so the loop is cut to fit: with two objects n is 2.
    const std::size_t n = std::min(kUprightCount, barrelControl.size());
    for (std::size_t i = 0; i < n; ++i) barrelControl[i]->set_rotation(upright);
}

void BarrelCheckPoint::StartAction() {
    targetShow->set_active(true);
    valid = true;
    targetHide->set_active(false);
    auto& store = engine().store();
    store.set_int(names::key::checkpoint, 1);
    store.save();
}

}  // namespace tamburo
