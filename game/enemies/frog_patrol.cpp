/*
 * Walks a frog to and fro between two ends, as a small state machine held in two flags. A derived
 * class calls start_patrol() once, then patrol() each frame. At most one of front and back is
 * true; both are false during a pause, and that alone keeps patrol() from stepping the frog. The
 * pause coroutine raises the other flag when its wait is over.
 */
#include "game/enemies/frog_patrol.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace tamburo {

namespace {
constexpr const char* kWalk = "walk";
}

void FrogPatrol::reflect_patrol(Reflector& r) {
    r.field("target", target);
    r.field("animator", animator);
}

void FrogPatrol::start_patrol() {
    back = false;
    front = true;
    animator = object().get_component<Animator>();
    SetWalk(true);
}

void FrogPatrol::SetWalk(bool on) {
    // The animation is dressing: a frog without an animator patrols unseen.
    if (Animator* a = optional(animator, "the frog patrols without its walking animation")) a->set_bool(kWalk, on);
}

bool FrogPatrol::Ends(Object*& low, Object*& high) {
    low = target.size() > 0 ? target[0].get() : nullptr;
    high = target.size() > 1 ? target[1].get() : nullptr;
    if (low && high) return true;
    warn_once("target needs two patrol ends (lower z first), it has " + std::to_string(target.size()) +
              (target.size() >= 2 ? " with an empty one" : "") + "; the frog stays where it is");
    return false;
}

void FrogPatrol::patrol() {
    Object* low = nullptr;
    Object* high = nullptr;
    if (!Ends(low, high)) return;
    if (front) {
        // Strictly below: with the end at z 2, a frog standing at exactly 2 has not finished its
        // leg, one at 1.99 has.
        if (step_towards(*low).z < low->position().z) {
            // Cleared before the pause starts, so that the next frame does not start a second one.
            front = false;
            run(WalkBack());
        }
    }
    if (back) {
        if (step_towards(*high).z > high->position().z) {
            back = false;
            run(WalkFront());
        }
    }
}

Vec3 FrogPatrol::step_towards(const Object& end) {
    Object& self = object();
    const Vec3 at = self.position();
    const Vec3 next = move_towards(at, end.position(), step_);
    // A frog standing on its end (or guarding a spot) writes nothing, so its
    // body is not pushed to the physics world again every frame.
    if (next == at) return at;
    self.set_position(next);
    // Read back after the move, because the caller compares where the frog now stands with the
    // end's z.
    return self.position();
}

Sequence FrogPatrol::WalkBack() {
    Object* low = nullptr;
    Object* high = nullptr;
    // The ends are looked up afresh; if one is gone by now, only the turn is skipped, and the
    // pause and the next leg still follow.
    if (Ends(low, high)) object().look_at(low->position());
    co_await wait(kPause);
    back = true;
    SetWalk(true);
}

Sequence FrogPatrol::WalkFront() {
    Object* low = nullptr;
    Object* high = nullptr;
    if (Ends(low, high)) object().look_at(high->position());
    co_await wait(kPause);
    front = true;
    SetWalk(true);
}

}  // namespace tamburo
