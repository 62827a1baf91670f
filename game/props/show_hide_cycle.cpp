/*
 * Runs one chain of timed steps per object, which hides the object and shows it again. start_cycle
 * checks the list lengths and marks each object; start_marked_cycles trades a mark for a running
 * chain, and the chain's last step, statusShow, sets the mark again. The mark is what keeps an
 * object from running two chains at once.
 */
#include "game/props/show_hide_cycle.h"

#include <string>

#include "engine/core/object.h"

namespace tamburo {

void ShowHideCycle::reflect_cycle(Reflector& r) {
    r.field("controlObject", controlObject);
    r.field("timeHide", timeHide);
    r.field("timeShow", timeShow);
    r.field("cubeAnim", cubeAnim);
}

bool ShowHideCycle::start_cycle() {
    const std::size_t n = controlObject.size();
    statusProcessHide.assign(n, true);
    fits_ = true;
    auto check = [&](const char* field, std::size_t size) {
        if (size >= n) return;
        warn_once(std::string(field) + " has " + std::to_string(size) + " entries for " + std::to_string(n) +
                  " objects in controlObject; nothing vanishes");
        fits_ = false;
    };
    check("timeHide", timeHide.size());
    check("timeShow", timeShow.size());
    check("cubeAnim", cubeAnim.size());
    return fits_;
}

void ShowHideCycle::start_marked_cycles() {
    if (!fits_) return;
    for (std::size_t i = 0; i < statusProcessHide.size(); ++i) {
        if (!statusProcessHide[i]) continue;
        SetWarning(int(i), false);
        run(statusHide(int(i)));
        // Without this the next frame would start a second chain for the same object.
        statusProcessHide[i] = false;
    }
}

bool ShowHideCycle::fits(int i) const {
    // Code may shorten the lists while a cycle runs: that cycle then ends quietly.
    const auto n = std::size_t(i);
    return i >= 0 && n < controlObject.size() && n < timeHide.size() && n < timeShow.size() && n < cubeAnim.size() &&
           n < statusProcessHide.size();
}

void ShowHideCycle::SetWarning(int i, bool on) {
    if (!fits(i)) return;
    if (Animator* a = cubeAnim[i].get()) {
        a->set_enabled(on);
        return;
    }
    warn_once("cubeAnim[" + std::to_string(i) + "] is empty; that object vanishes without a warning");
}

Sequence ShowHideCycle::statusHide(int i) {
    if (!fits(i)) co_return;
    // With timeHide 3 and timeShow 4, the warning starts at 3 s, the object vanishes at 5 s and is
    // back at 9 s.
    co_await wait(timeHide[i]);
    SetWarning(i, true);
    co_await delay(i);
}

Sequence ShowHideCycle::delay(int i) {
    co_await wait(kWarning);
    if (!fits(i)) co_return;
    if (Object* o = controlObject[i].get()) o->set_active(false);
    co_await statusShow(i);
}

Sequence ShowHideCycle::statusShow(int i) {
    if (!fits(i)) co_return;
    co_await wait(timeShow[i]);
    // Checked again because the lists may have shrunk during the wait. Ending here leaves the
    // object hidden and its mark cleared.
    if (!fits(i)) co_return;
    if (Object* o = controlObject[i].get()) o->set_active(true);
    statusProcessHide[i] = true;
    SetWarning(i, false);
}

}  // namespace tamburo
