#pragma once
// The hero's skins: the looks the shop offers, one for each picture of the
// "Texture" sprite folder, what they cost and whether the player owns them.
// The skin worn is saved under "Skin" (the picture's name; none means the
// model's own grey coat), a bought one under "SkinOwned_<picture>".
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tamburo {

class ProgressStore;

struct HeroSkinLook {
    std::string picture;  // the shop card's sprite name, "mouse_ninja"
    std::string english, indonesian;
    Color fur;   // head, ears, body and arms
    Color belt;  // the fighting belt
    int price;   // burgers; 0 = every player owns it
};

// Every skin, in the order of the shop's cards.
const std::vector<HeroSkinLook>& hero_skins();
// The skin of that picture, nullptr when none has it.
const HeroSkinLook* find_hero_skin(const std::string& picture);
// The skin the player wears, nullptr for the model's own coat.
const HeroSkinLook* worn_hero_skin(const ProgressStore& store);

// Whether the hero wears that skin now; without a saved one it wears the grey
// coat, which is the model's own.
bool wears_hero_skin(const ProgressStore& store, const HeroSkinLook& skin);
bool owns_hero_skin(const ProgressStore& store, const HeroSkinLook& skin);
std::string owned_skin_key(const HeroSkinLook& skin);

}  // namespace tamburo
