/*
 * Shows a two-language message through the engine's on-screen messages.
 */
#include "game/text/player_message.h"

#include "engine/core/game_services.h"
#include "engine/store/store.h"
#include "game/names.h"

namespace tamburo {

void ShowPlayerMessage(GameServices& engine, const PlayerText& text, float seconds) {
    // Reads the store on each call, so no cached language can go stale.
    engine.messages().show(text.in(engine.store().get_int(names::key::language)), seconds);
}

}  // namespace tamburo
