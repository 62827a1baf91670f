#pragma once
// A round soft shadow on the ground straight below the object: a dark disc
// where a ray down from the object first meets something drawn, fainter and
// smaller the higher the object is above it, so that a player can judge edges
// and landings. Drawing only: headless runs keep it and never look at it.
#include "engine/core/component.h"

namespace tamburo {

class BlobShadow : public Component {
    TAMBURO_COMPONENT(BlobShadow)
public:
    float radius = 0.4f;    // of the disc when the object stands on the ground
    float height = 3.0f;    // above the ground at which the shadow has faded away
    float darkness = 0.6f;  // of the disc's middle on the ground: 0 none, 1 black
    float lift = 0.1f;      // the ray starts this far above the object's origin (its feet)

    void reflect(Reflector& r) override;
};

}  // namespace tamburo
