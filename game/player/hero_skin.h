#pragma once
// Dresses the hero's model in the skin the player chose in the shop: sits on
// the model's root and colours its coat and belt when the model first exists,
// so every stage and the menu's preview wear the saved skin. Without a saved
// skin the model keeps its own colours.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace tamburo {

struct HeroSkinLook;

class HeroSkin : public Behaviour {
    TAMBURO_COMPONENT(HeroSkin)
public:
    // Children of the model (paths from its root) that wear the coat, and the belt.
    std::vector<std::string> furParts = {"Torso", "Head", "EarLeft", "EarRight", "ArmLeft", "ArmRight"};
    std::vector<std::string> beltParts = {"Belt"};

    // Puts on the skin saved now (the shop calls it after a choice).
    void WearSaved();

    void reflect(Reflector& r) override;

protected:
    void awake() override { WearSaved(); }

private:
    void Wear(const HeroSkinLook& skin);
};

}  // namespace tamburo
