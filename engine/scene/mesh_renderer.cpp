/*
 * Hands the component's drawing settings to the reflector under fixed names, with no other logic.
 */
#include "engine/scene/mesh_renderer.h"

#include "engine/ui/sprite.h"

namespace tamburo {

void MeshRenderer::reflect(Reflector& r) {
    r.field("mesh", mesh);
    r.field("color", color);
    r.field("texture", texture);
    r.field("visible", visible);
    r.field("unlit", unlit);
}

}  // namespace tamburo
