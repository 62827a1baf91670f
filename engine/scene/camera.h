#pragma once
// Cameras: the live camera of highest priority is the one that shows.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace tamburo {

class Scene;

class Camera : public Component {
    TAMBURO_COMPONENT(Camera)
public:
    float priority = 0;        // higher shows first
    float field_of_view = 60;  // vertical, degrees
    float near_clip = 0.1f;
    float far_clip = 500;
    Color background{0.53f, 0.75f, 0.92f, 1};  // the sky colour

    // The live camera that shows: highest priority, the earliest live one on ties.
    static Camera* showing(Scene& scene);
    // The live camera on an object tagged "MainCamera", else the showing camera.
    static Camera* main(Scene& scene);

    void reflect(Reflector& r) override;

protected:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace tamburo
