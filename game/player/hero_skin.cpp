/*
 * Looks up the skin named in the progress store and writes its two colours onto the mesh renderers
 * of the listed child objects. awake() and later calls of WearSaved() take the same path.
 */
#include "game/player/hero_skin.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/scene/mesh_renderer.h"
#include "engine/store/store.h"
#include "game/player/hero_skins.h"

namespace tamburo {

void HeroSkin::reflect(Reflector& r) {
    r.field("furParts", furParts);
    r.field("beltParts", beltParts);
    r.op("WearSaved", &HeroSkin::WearSaved);
}

void HeroSkin::WearSaved() {
    // A saved name that matches no skin gives nullptr, and nothing is repainted: colours put on
    // earlier stay.
    if (const HeroSkinLook* skin = worn_hero_skin(engine().store())) Wear(*skin);
}

void HeroSkin::Wear(const HeroSkinLook& skin) {
    auto paint = [this](const std::vector<std::string>& parts, const Color& colour) {
        for (const std::string& path : parts) {
            Object* part = object().find(path);
            MeshRenderer* mesh = part ? part->get_component<MeshRenderer>() : nullptr;
            // A path without an object and an object without a mesh end in the same warning, and
            // the remaining parts are still painted.
            if (mesh)
                mesh->color = colour;
            else
                warn_once("the model has no mesh \"" + path + "\" to colour");
        }
    };
    paint(furParts, skin.fur);
    paint(beltParts, skin.belt);
}

}  // namespace tamburo
