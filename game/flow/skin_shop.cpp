/*
 * Decides what a click on a skin does and words the result. choose_hero_skin changes the store and
 * returns a SkinChoice, which skin_choice_message turns into a sentence; skin_card_label only
 * reads the store. Language 1 gives Indonesian, any other value English.
 */
#include "game/flow/skin_shop.h"

#include "engine/store/store.h"
#include "game/names.h"
#include "game/player/hero_skins.h"

namespace tamburo {

namespace {
const std::string& skin_name(const HeroSkinLook& skin, int language) {
    return language == 1 ? skin.indonesian : skin.english;
}
}  // namespace

SkinChoice choose_hero_skin(ProgressStore& store, const HeroSkinLook& skin) {
    // Ownership is tested before the price, so putting on an owned skin costs nothing.
    if (owns_hero_skin(store, skin)) {
        store.set_string(names::key::Skin, skin.picture);
        return SkinChoice::worn;
    }
    const int burgers = store.get_int(names::key::myBurger);
    // Having exactly the price is enough: at a price of 200, 199 burgers are refused and 200 leave
    // 0.
    if (burgers < skin.price) return SkinChoice::too_dear;
    ProgressStore::Batch purchase(store);  // the price, the skin and wearing it, together or not at all
    store.set_int(names::key::myBurger, burgers - skin.price);
    store.set_int(owned_skin_key(skin), 1);
    store.set_string(names::key::Skin, skin.picture);
    return SkinChoice::bought;
}

std::string skin_card_label(const ProgressStore& store, const HeroSkinLook& skin, int language) {
    // Tested before ownership, or a worn skin that is also owned would read "Owned".
    if (wears_hero_skin(store, skin)) return language == 1 ? "Dipakai" : "Wearing";
    if (owns_hero_skin(store, skin)) return language == 1 ? "Dimiliki" : "Owned";
    return std::to_string(skin.price) + (language == 1 ? " burger" : " burgers");
}

std::string skin_choice_message(const ProgressStore& store, const HeroSkinLook& skin, SkinChoice choice, int language) {
    const std::string& name = skin_name(skin, language);
    const std::string price = std::to_string(skin.price);
    const bool id = language == 1;
    switch (choice) {
        case SkinChoice::worn:
            return id ? "Sekarang memakai " + name : "Now wearing " + name;
        case SkinChoice::bought:
            return id ? name + " dibeli seharga " + price + " burger" : name + " bought for " + price + " burgers";
        case SkinChoice::too_dear:
            break;
    }
    // Only too_dear gets here. That refusal wrote nothing, so the count read now is still the one
    // that fell short.
    const std::string have = std::to_string(store.get_int(names::key::myBurger));
    return id ? name + " seharga " + price + " burger; burgermu " + have
              : name + " costs " + price + " burgers; you have " + have;
}

}  // namespace tamburo
