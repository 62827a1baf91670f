#pragma once
// Vanishing platforms: each object of controlObject stays shown for
// timeHide[i] s, plays its warning animation (cubeAnim[i] enabled) for 2 s,
// vanishes for timeShow[i] s and comes back, over and over; the first cycle of
// every object starts on the first frame after scene start. The cycle itself:
// ShowHideCycle.
#include <string>
#include <vector>

#include "game/props/show_hide_cycle.h"

namespace tamburo {

class ObjectShowHide : public ShowHideCycle {
    TAMBURO_COMPONENT(ObjectShowHide)
public:
    void reflect(Reflector& r) override { reflect_cycle(r); }

protected:
    void start() override;
    void update() override { start_marked_cycles(); }

private:
    // Created at scene start with one entry per object; nothing reads them.
    std::vector<bool> statusObject;
    std::vector<std::string> status;
    std::vector<bool> statusProcessShow;
};

}  // namespace tamburo
