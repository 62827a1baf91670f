#pragma once
// What the renderer draws for an object: a primitive mesh with a material.
// Pure data; headless runs keep it and never draw.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tamburo {

class Sprite;

class MeshRenderer : public Component {
    TAMBURO_COMPONENT(MeshRenderer)
public:
    // "cube", "sphere", "capsule", "cylinder", "plane" (unit sized, centred on the origin:
    // 1 across and 1 tall along y, except the capsule, 1 tall and 0.5 across; the plane
    // is 10 x 10 in x and z, like a floor tile).
    std::string mesh = "cube";
    Color color;
    std::shared_ptr<Sprite> texture;  // optional
    bool visible = true;              // hidden renderers stay on their object
    bool unlit = false;               // drawn at full colour (sky props, effects)

    void reflect(Reflector& r) override;
};

}  // namespace tamburo
