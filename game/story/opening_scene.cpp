/*
 * Picks the scene to open by trying candidates in turn and returning the first that exists.
 */
#include "game/story/opening_scene.h"

#include "engine/core/game_services.h"
#include "engine/store/store.h"
#include "game/names.h"

namespace tamburo {

std::string opening_scene(GameServices& engine) {
    const bool first_start = engine.store().get_int(names::key::PlayGame) != 1;
    const std::string wanted = first_start ? names::scene::TamburoStory : names::scene::MainMenu;
    if (engine.has_scene(wanted)) return wanted;
    if (engine.has_scene(names::scene::MainMenu)) return names::scene::MainMenu;
    // Neither named scene exists, so the first listed one has to do; an empty name means there is
    // none.
    auto all = engine.scene_names();
    return all.empty() ? std::string() : all.front();
}

}  // namespace tamburo
