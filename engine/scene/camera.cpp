#include "engine/scene/camera.h"

#include "engine/core/scene.h"

namespace tamburo {

Camera* Camera::showing(Scene& scene) {
    Camera* best = nullptr;
    for (auto* c : scene.find_components<Camera>())
        if (c->is_live() && (!best || c->priority > best->priority)) best = c;
    return best;
}

Camera* Camera::main(Scene& scene) {
    for (auto* o : scene.find_all_with_tag("MainCamera"))
        if (auto* c = o->get_component<Camera>(); c && c->is_live()) return c;
    return showing(scene);
}

void Camera::reflect(Reflector& r) {
    r.field("priority", priority);
    r.field("fieldOfView", field_of_view);
    r.field("nearClip", near_clip, ranges::length);
    r.field("farClip", far_clip, ranges::length);
    r.field("background", background);
}

}  // namespace tamburo
