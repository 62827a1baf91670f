#pragma once
// What the shop's skin cards do: a skin the player owns is put on; one not yet
// owned is bought with burgers when there are enough (the price, the skin and
// wearing it saved together), else the player is told what it costs.
#include <string>

namespace tamburo {

class ProgressStore;
struct HeroSkinLook;

enum class SkinChoice { worn, bought, too_dear };

SkinChoice choose_hero_skin(ProgressStore& store, const HeroSkinLook& skin);

// The line under a card in the saved language: "Wearing", "Owned" or its price.
std::string skin_card_label(const ProgressStore& store, const HeroSkinLook& skin, int language);
// What the message line says after a choice.
std::string skin_choice_message(const ProgressStore& store, const HeroSkinLook& skin, SkinChoice choice, int language);

}  // namespace tamburo
