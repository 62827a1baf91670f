#pragma once
// What the runner and the window tell the player on screen, in the player's
// language, as fading messages (the game's own, game/text/player_message.h):
// the desktop says these through here and includes nothing of the game.
#include <string>

namespace tamburo {

class Engine;

// The sound is off: there is no sound device.
void notice_sound_off(Engine& engine);
// A screenshot was written to `path`, or could not be.
void notice_screenshot_saved(Engine& engine, const std::string& path);
void notice_screenshot_failed(Engine& engine);

}  // namespace tamburo
