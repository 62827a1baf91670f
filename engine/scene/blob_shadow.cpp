/*
 * Hands a Reflector the shadow's settings by name, darkness ranged 0 to 1, the others as lengths.
 */
#include "engine/scene/blob_shadow.h"

namespace tamburo {

void BlobShadow::reflect(Reflector& r) {
    r.field("radius", radius, ranges::length);
    r.field("height", height, ranges::length);
    r.field("darkness", darkness, Range{0, 1});
    r.field("lift", lift, ranges::length);
}

}  // namespace tamburo
