#pragma once
// On a stage button (attack or jump): shows while the stage's hero would
// refuse a press of it. The button's picture is dimmed and a ring over it
// fills as the refusal runs out, so that a player sees when the button will
// work again; a press made meanwhile flashes the ring and the picture, so that
// it does not look as if the button had missed the finger. A hero that never
// refuses (the chase hero's attack) leaves the button as it is.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/widgets.h"
#include "game/player/hero.h"

namespace tamburo {

class RefusalRing : public Behaviour {
    TAMBURO_COMPONENT(RefusalRing)
public:
    std::string action = "attack";         // whose refusal it shows: "attack" or "jump"
    Handle<Image> icon{"icon"};            // the button's picture: dimmed while refused
    Handle<Image> ring{"ring"};            // an Image drawn as a ring (Image.ring); hidden while a press is taken
    Handle<Button> button{"button"};       // its presses flash when refused; the object's own Button when not set
    Color dimmed{0.4f, 0.4f, 0.4f, 0.8f};  // the picture's tint while refused
    Color ringColor{1, 1, 1, 0.95f};       // the ring's colour while it fills
    Color flash{1, 0.2f, 0.15f, 1};        // ring and picture on a refused press
    float flashTime = 0.3f;                // seconds of the flash, scaled game time

    void reflect(Reflector& r) override;
    bool fields_fit(std::string& field, std::string& why) const override;

protected:
    void start() override;
    void update() override;

private:
    Color iconColour{1, 1, 1, 1};  // the picture's own tint, taken at scene start
    float flashLeft = 0;           // seconds of flash still to show

    // The hero's refusal of this button now ({0, 0} without a hero).
    Hero::Refusal Now() const;
};

}  // namespace tamburo
