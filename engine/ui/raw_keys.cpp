#include "engine/ui/raw_keys.h"

#include "engine/core/scene.h"

namespace tamburo {

namespace {
// How many RawKeys are live in a scene, kept by their own hooks: the desktop and
// the script player ask every frame, and a walk of the whole scene for the answer
// cost more than the rest of an idle frame.
struct LiveRawKeys : SceneSystem {
    explicit LiveRawKeys(Scene&) {}
    int live = 0;
};
}  // namespace

bool RawKeys::in(const Scene& scene) {
    const auto* count = scene.find_system<LiveRawKeys>();
    return count && count->live > 0;
}

void RawKeys::on_enable() { ++scene().system<LiveRawKeys>().live; }

void RawKeys::on_disable() {
    if (auto* count = scene().find_system<LiveRawKeys>()) --count->live;
}

}  // namespace tamburo
