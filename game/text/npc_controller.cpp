/*
 * Runs the guide in a straight line to its goal. Running raises the flag and the animation bool
 * together; update takes one step a frame while the flag is up and clears both on arrival or when
 * there is no goal.
 */
#include "game/text/npc_controller.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace tamburo {

namespace {
constexpr const char* kRun = "run";
}

void NpcController::reflect(Reflector& r) {
    r.field("runNpc", runNpc);
    r.field("finish", finish);
    r.field("animator", animator);
    r.op("Running", &NpcController::Running);
}

void NpcController::start() {
    current = this;
    animator = object().get_component<Animator>();
}

void NpcController::SetRun(bool on) {
    // The animation is dressing: a guide without an animator runs unseen.
    if (Animator* a = optional(animator, "the guide runs without its animation")) a->set_bool(kRun, on);
}

void NpcController::Running() {
    SetRun(true);
    runNpc = true;
}

void NpcController::update() {
    // A zero time scale leaves runNpc up, so the run goes on from the same spot afterwards.
    if (!runNpc || scene().time().time_scale == 0) return;
    Object* goal = finish.get();
    if (!goal) {
        error_once("finish is not set; the guide has nowhere to run and stays");
        runNpc = false;
        SetRun(false);
        return;
    }
    Object& self = object();
    const Vec3 to = goal->position();
    // Aiming at the guide's own height turns it without tilting. A goal straight above or below
    // gives no direction to face, so the turn is skipped.
    const Vec3 flat{to.x, self.position().y, to.z};
    if ((flat - self.position()).length() > 1e-4f) self.look_at(flat);
    self.set_position(move_towards(self.position(), to, kStep));
    if (self.position() == to) {
        SetRun(false);
        runNpc = false;
    }
}

}  // namespace tamburo
