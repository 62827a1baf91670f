#include "engine/scene/camera.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace tamburo {

namespace {

// The live cameras of a scene, kept by their own hooks: the hero's camera code
// asks for the main camera every frame, and a walk of the whole scene for it
// cost a good share of an idle frame.
struct LiveCameras : SceneSystem {
    explicit LiveCameras(Scene&) {}
    std::vector<Camera*> live;
};

// o and its ancestors, root first.
std::vector<const Object*> lineage(const Object& o) {
    std::vector<const Object*> out;
    for (const Object* p = &o; p; p = p->parent()) out.push_back(p);
    std::reverse(out.begin(), out.end());
    return out;
}

// Whether a comes before b in the scene's tree order (parents before their
// children, siblings in their order), the order in which searches meet objects.
bool earlier(const Scene& scene, const Object& a, const Object& b) {
    const auto la = lineage(a), lb = lineage(b);
    std::size_t i = 0;
    while (i < la.size() && i < lb.size() && la[i] == lb[i]) ++i;
    if (i == la.size() || i == lb.size()) return i == la.size() && i != lb.size();
    const std::vector<Object*>& siblings = i == 0 ? scene.roots() : la[i - 1]->children();
    for (const Object* s : siblings) {
        if (s == la[i]) return true;
        if (s == lb[i]) return false;
    }
    return false;
}

}  // namespace

void Camera::on_enable() { scene().system<LiveCameras>().live.push_back(this); }

void Camera::on_disable() {
    if (auto* cameras = scene().find_system<LiveCameras>()) std::erase(cameras->live, this);
}

Camera* Camera::showing(Scene& scene) {
    const auto* cameras = scene.find_system<LiveCameras>();
    if (!cameras) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : cameras->live)
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && earlier(scene, c->object(), best->object())))
            best = c;
    return best;
}

Camera* Camera::main(Scene& scene) {
    const auto* cameras = scene.find_system<LiveCameras>();
    if (!cameras) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : cameras->live)
        if (c->object().tag == "MainCamera" && (!first || earlier(scene, c->object(), first->object()))) first = c;
    return first ? first : showing(scene);
}

void Camera::reflect(Reflector& r) {
    r.field("priority", priority);
    r.field("fieldOfView", field_of_view);
    r.field("nearClip", near_clip, ranges::length);
    r.field("farClip", far_clip, ranges::length);
    r.field("background", background);
}

}  // namespace tamburo
