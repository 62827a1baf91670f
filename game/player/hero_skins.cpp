/*
 * Keeps the table of skins and answers, from it and the progress store, which one is worn and
 * which are owned. Lookups hand out pointers into that one table, so a skin can be recognised by
 * its address.
 */
#include "game/player/hero_skins.h"

#include "engine/store/store.h"
#include "game/names.h"

namespace tamburo {

// The table is built on the first call and is const from then on, so references and pointers into
// it stay valid while the game runs.
const std::vector<HeroSkinLook>& hero_skins() {
    // The grey coat is the model's own; the brown one is free too, the other
    // two are bought with burgers.
    static const std::vector<HeroSkinLook> skins = {
        {"mouse_brown", "Brown", "Cokelat", {0.55f, 0.37f, 0.24f, 1}, {0.16f, 0.16f, 0.16f, 1}, 0},
        {"mouse_grey", "Grey", "Abu-abu", {0.63f, 0.56f, 0.49f, 1}, {0.12f, 0.1f, 0.1f, 1}, 0},
        {"mouse_ninja", "Ninja", "Ninja", {0.27f, 0.27f, 0.31f, 1}, {0.9f, 0.7f, 0.16f, 1}, 300},
        {"mouse_white", "Snow", "Salju", {0.94f, 0.92f, 0.9f, 1}, {0.78f, 0.16f, 0.16f, 1}, 500},
    };
    return skins;
}

const HeroSkinLook* find_hero_skin(const std::string& picture) {
    for (const HeroSkinLook& skin : hero_skins())
        if (skin.picture == picture) return &skin;
    return nullptr;
}

const HeroSkinLook* worn_hero_skin(const ProgressStore& store) {
    return find_hero_skin(store.get_string(names::key::Skin));
}

bool wears_hero_skin(const ProgressStore& store, const HeroSkinLook& skin) {
    const HeroSkinLook* worn = worn_hero_skin(store);
    // Compares addresses, so the skin passed in must come from hero_skins(); a copy with equal
    // fields would not count as worn. When the lookup finds none, mouse_grey gives true and the
    // other three false.
    return worn ? worn == &skin : skin.picture == "mouse_grey";
}

std::string owned_skin_key(const HeroSkinLook& skin) { return std::string(names::key::SkinOwnedPrefix) + skin.picture; }

bool owns_hero_skin(const ProgressStore& store, const HeroSkinLook& skin) {
    // Price 0 answers without reading the store; the ninja skin, at 300, needs exactly 1 saved
    // under its key.
    return skin.price == 0 || store.get_int(owned_skin_key(skin)) == 1;
}

}  // namespace tamburo
