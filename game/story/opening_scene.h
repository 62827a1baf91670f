#pragma once
// Which scene the game opens when no scene is asked for: the story on the
// first start of an installation, the main menu on every later one. The main
// menu marks the installation as started (saved "PlayGame" = 1) the first time
// it opens, so the story plays until it has led to the menu once.
#include <string>

namespace tamburo {

class GameServices;

// "TamburoStory" while the saved "PlayGame" is not 1, else "MainMenu"; when
// that scene is not shipped, "MainMenu", else the first scene file, else "".
std::string opening_scene(GameServices& engine);

}  // namespace tamburo
