#pragma once
// The checkpoint barrel. Touching it shows the checkpoint marker, hides the
// barrel's closed look and records the checkpoint in the saved progress, which
// lets the stage controller offer continue after a death. Once taken, it holds
// its first four objects upright every frame; its fifth is the respawn point
// where continue puts the hero back.
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class BarrelCheckPoint : public Behaviour {
    TAMBURO_COMPONENT(BarrelCheckPoint)
    TAMBURO_CURRENT(BarrelCheckPoint)
public:
    // 0..3: held at rotation (90, 0, 0) once the checkpoint is taken; 4: the respawn point.
    std::vector<Handle<Object>> barrelControl;
    Handle<Object> targetShow{"targetShow"};  // shown when the checkpoint is taken
    Handle<Object> targetHide{"targetHide"};  // hidden when the checkpoint is taken
    bool valid = false;                       // taken in this run of the scene

    // Records the checkpoint; each contact repeats the same writes.
    void StartAction();

    void reflect(Reflector& r) override;

    static constexpr std::size_t kUprightCount = 4;
    static constexpr std::size_t kRespawnIndex = 4;

protected:
    void start() override;
    void update() override;
};

}  // namespace tamburo
