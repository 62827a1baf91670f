#include "game/flow/boss_health.h"

#include "engine/store/store.h"
#include "game/names.h"

namespace tamburo::boss_health {

float Read(const ProgressStore& store) {
    // Read as 0 it would make the first hit of a fresh install fatal.
    if (!store.has_key(names::key::healthBoss)) return kFull;
    return store.get_float(names::key::healthBoss);
}

void Write(ProgressStore& store, float health) {
    store.set_float(names::key::healthBoss, health);
    store.save();
}

}  // namespace tamburo::boss_health
