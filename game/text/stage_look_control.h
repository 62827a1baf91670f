#pragma once
// The number of the dialog that the hero's "look" zone opens in this stage.
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class StageLookControl : public Behaviour {
    TAMBURO_COMPONENT(StageLookControl)
    TAMBURO_CURRENT(StageLookControl)
public:
    int stageLook = 0;  // dialog number, a scene value

    void reflect(Reflector& r) override;

protected:
    void start() override;
};

}  // namespace tamburo
