#pragma once
// A fading on-screen message to the player in the chosen language: the saved
// "language" picks the English (0) or the Indonesian (1) text at the moment it
// is shown; any other value shows the English one, so a warning is never lost.
#include <string>

#include "engine/ui/screen_messages.h"

namespace tamburo {

class GameServices;

struct PlayerText {
    std::string english;
    std::string indonesian;
    // The text for a saved language index.
    const std::string& in(int language) const { return language == 1 ? indonesian : english; }
};

void ShowPlayerMessage(GameServices& engine, const PlayerText& text, float seconds = ScreenMessages::kSeconds);

}  // namespace tamburo
