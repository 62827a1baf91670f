/*
 * Each frame the current hero is asked how long it would still refuse this button's action, and
 * the answer becomes the picture's tint and the ring's fill. A press only sets flashLeft; update()
 * counts it down and does the drawing. Both go through Now(), so flash and ring follow the same
 * rule.
 */
#include "game/player/refusal_ring.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_services.h"
#include "engine/core/object.h"

namespace tamburo {

void RefusalRing::reflect(Reflector& r) {
    r.field("action", action);
    r.field("icon", icon);
    r.field("ring", ring);
    r.field("button", button);
    r.field("dimmed", dimmed);
    r.field("ringColor", ringColor);
    r.field("flash", flash);
    r.field("flashTime", flashTime, ranges::time);
    r.state("iconColour", iconColour);
    r.state("flashLeft", flashLeft);
}

// Now() takes anything but "jump" as attack, so a misspelt action would otherwise show the wrong
// refusal.
bool RefusalRing::fields_fit(std::string& field, std::string& why) const {
    if (action == "attack" || action == "jump") return true;
    field = "action";
    why = "must be \"attack\" or \"jump\" (it is \"" + action + "\")";
    return false;
}

void RefusalRing::start() {
    // Not set: the button, the picture and the ring are the object's own (its Button, its first and second Image).
    Object& self = object();
    if (button.empty()) button = self.get_component<Button>();
    if (icon.empty() || ring.empty()) {
        std::vector<Image*> images;
        for (auto& c : self.components())
            if (auto* image = dynamic_cast<Image*>(c.get())) images.push_back(image);
        if (icon.empty() && !images.empty()) icon = images[0];
        if (ring.empty() && images.size() > 1) ring = images[1];
    }
    // Read after the icon is settled, because update() overwrites the picture's colour and
    // restores it from this copy.
    if (Image* picture = icon.get()) iconColour = picture->color;
    flashLeft = 0;
    // Listeners run before the button's bindings: the press is judged as the hero will judge it.
    if (Button* b = optional(button, "its presses are not checked"))
        b->add_listener([this] {
            if (Now().left > 0) flashLeft = flashTime;
        });
}

Hero::Refusal RefusalRing::Now() const {
    const Hero* hero = Hero::current.get();
    if (!hero) return {};
    return action == "jump" ? hero->JumpRefusal() : hero->AttackRefusal();
}

void RefusalRing::update() {
    flashLeft = std::max(0.0f, flashLeft - engine().time.delta_time);
    const Hero::Refusal refusal = Now();
    const bool refused = refusal.left > 0;
    const bool flashing = flashLeft > 0;
    // The flash outranks the dimming and can outlast it: pressed with 0.1 s left, a 0.3 s flash
    // runs about 0.2 s past the refusal.
    if (Image* picture = icon.get()) picture->color = flashing ? flash : refused ? dimmed : iconColour;
    if (Image* r = ring.get()) {
        // With 0.6 s left of 1.5 the fill is 0.6; the division is reached only while refused, so
        // {0, 0} never gets there.
        r->fill_amount = refused ? 1 - refusal.left / refusal.length : 0;
        Color c = flashing ? flash : ringColor;
        if (!refused && !flashing) c.a = 0;
        r->color = c;
    }
}

}  // namespace tamburo
