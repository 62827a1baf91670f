/*
 * Shows a panel in place of the options panel, and compares the saved language with the last one
 * written on each update.
 */
#include "game/flow/options_stand_in.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "game/names.h"

namespace tamburo {

void OptionsStandIn::StandIn(Handle<Object>& panel, bool shown) {
    optionPanel->set_active(!shown);
    panel->set_active(shown);
}

void OptionsStandIn::update() {
    const int language = engine().store().get_int(names::key::language);
    if (language == shownLanguage) return;
    // Remembered before writing, so an unchanged language is not retried.
    shownLanguage = language;
    guarded("update", [&] { ShowTexts(language); });
}

}  // namespace tamburo
