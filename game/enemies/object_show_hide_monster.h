#pragma once
// Monsters on a vanish timer: the vanish cycle of ShowHideCycle (shown with
// the warning animator off for timeHide[i] s, warning for 2 s, gone for
// timeShow[i] s), run only while `validation` is true. Nothing starts it by
// itself: a scene event (a trigger zone's binding, a button) calls StartShow.
// Setting validation false stops new cycles from starting; running ones end.
//
// StartShow while cycles are already running only keeps the timer on: a
// monster whose cycle is running finishes that cycle and goes on from there,
// rather than starting a second cycle beside the first (that would hide it
// twice as often).
#include "engine/core/current.h"
#include "game/props/show_hide_cycle.h"

namespace tamburo {

class ObjectShowHideMonster : public ShowHideCycle {
    TAMBURO_COMPONENT(ObjectShowHideMonster)
    TAMBURO_CURRENT(ObjectShowHideMonster)
public:
    bool validation = false;  // cycles start only while this is true

    // Turns the timer on; every monster not in a cycle starts one on the next frame.
    void StartShow();

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;
};

}  // namespace tamburo
