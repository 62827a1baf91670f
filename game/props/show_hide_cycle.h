#pragma once
// The vanish cycle shared by the vanishing platforms (ObjectShowHide) and the
// vanishing monsters (ObjectShowHideMonster). Entry i of controlObject,
// timeHide, timeShow and cubeAnim belongs to one object, which cycles on its
// own:
//
//   shown, warning animator off (timeHide[i] s)
//   -> warning: cubeAnim[i] enabled (2 s)
//   -> hidden: controlObject[i] switched off (timeShow[i] s)
//   -> shown again, animator off; the next frame starts the next cycle.
//
// The behaviour must sit on an object that stays active (not on one of the
// objects it hides), since switching its own object off ends its cycles.
// timeHide, timeShow or cubeAnim shorter than controlObject is logged once
// naming the field, and nothing cycles. An empty animator entry cycles its
// object without a warning animation (logged once).
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"

namespace tamburo {

class ShowHideCycle : public Behaviour {
public:
    std::vector<Handle<Object>> controlObject;  // the objects that vanish and reappear
    std::vector<float> timeHide;                // per object: seconds shown before the warning
    std::vector<float> timeShow;                // per object: seconds hidden
    std::vector<Handle<Animator>> cubeAnim;     // per object: the warning animation, on only while it plays

    // The three steps of object i's cycle.
    Sequence statusHide(int i);
    Sequence delay(int i);
    Sequence statusShow(int i);

    static constexpr float kWarning = 2.0f;  // seconds of warning before an object vanishes

    // Read-out: whether object i's next cycle starts at the next frame.
    bool restart_marked(int i) const { return i >= 0 && i < int(statusProcessHide.size()) && statusProcessHide[i]; }

protected:
    void reflect_cycle(Reflector& r);
    // Scene start: the restart marks, one per object, all set. False when the
    // arrays do not fit (logged once): nothing will cycle.
    bool start_cycle();
    // Every frame: start the cycle of each marked object, in index order.
    void start_marked_cycles();

    std::vector<bool> statusProcessHide;  // per object: its next cycle starts at the next frame

private:
    void SetWarning(int i, bool on);
    // Whether every list still has an entry i.
    bool fits(int i) const;
    bool fits_ = false;
};

}  // namespace tamburo
