#pragma once
// The guide of the first stage. It stands until the dialog box tells it to run
// (Running, 2 s after the guide's dialog), then steps straight towards its
// `finish` by at most 0.2 units a frame, facing where it goes, and stops there.
// While the time scale is 0 it stands still.
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/current.h"

namespace tamburo {

class NpcController : public Behaviour {
    TAMBURO_COMPONENT(NpcController)
    TAMBURO_CURRENT(NpcController)
public:
    bool runNpc = false;                  // the guide is running
    Handle<Object> finish{"finish"};      // where it runs to
    static constexpr float kStep = 0.2f;  // units per frame

    void Running();

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    Handle<Animator> animator{"animator"};  // its own, taken at scene start: bool "run"
    void SetRun(bool on);
};

}  // namespace tamburo
