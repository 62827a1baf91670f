#include "engine/ui/raw_keys.h"

#include "engine/core/scene.h"

namespace tamburo {

bool RawKeys::in(const Scene& scene) {
    auto* marker = scene.find_component<RawKeys>();
    return marker && marker->enabled();
}

}  // namespace tamburo
