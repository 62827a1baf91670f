#pragma once
// The level-select pictures of stages 2 to 9: each shows its unlocked or its
// locked form by the stage's saved key ("Stage2".."Stage9"; any non-zero
// value counts as unlocked). Runs once, at scene start.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/widgets.h"

namespace tamburo {

class ImageStage : public Behaviour {
    TAMBURO_COMPONENT(ImageStage)
public:
    // The eight stage pictures, for stages 2 to 9 in order.
    std::vector<Handle<Image>> newImage;
    // The source pictures in pairs, for each stage from 2 to 9 first the
    // unlocked and then the locked one (sixteen in all).
    std::vector<Handle<Image>> images;

    void reflect(Reflector& r) override;

protected:
    void start() override;
};

}  // namespace tamburo
