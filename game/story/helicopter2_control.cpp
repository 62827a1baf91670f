/*
 * Flies the helicopter to its landing point and cues the mouse's second walk. StartHelicopter
 * raises a flag; update then moves the helicopter every frame until it stands on the point, where
 * the landing steps run once and the flag drops. The hand-over writes straight into
 * MouseActionStory and CameraFocus through their `current`, so both must have started by then.
 */
#include "game/story/helicopter2_control.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "game/story/camera_focus.h"
#include "game/story/mouse_action_story.h"
#include "game/story/story_names.h"
#include "game/story/story_time.h"

namespace tamburo {

namespace param = names::story;

void Helicopter2Control::start() {
    current = this;
    startToTarget = false;
}

void Helicopter2Control::update() {
    // The step ignores the frame time, so stopped time has to be caught here or the flight would
    // go on through a pause.
    if (!startToTarget || time_stands_still(engine().time)) return;
    Object* point = optional(target1, "the helicopter hovers where it is");
    if (!point) return;
    Object& self = object();
    const Vec3 to = point->position();
    self.look_at(to);
    self.set_position(move_towards(self.position(), to, kStep));
    // The exact comparison relies on move_towards ending on the target itself once less than a
    // step remains, as with 0.5 left and a step of 0.7.
    if (self.position() != to) return;
    Rigidbody* body = self.get_component<Rigidbody>();
    if (!body) body = self.add_component<Rigidbody>();
    body->freeze_rotation = true;
    body->settings_changed();
    startToTarget = false;
    StopCameraHeli1();
    CameraFocus::current->cameraHelicopter2->set_active(false);
}

void Helicopter2Control::StopCameraHeli1() {
    MouseActionStory& mouse = *MouseActionStory::current;
    mouse.targetAction2Bool = true;
    // Walk1 leaves the speed at 0, so the stage flag alone would not get the mouse moving.
    mouse.mouseSpeed = kMouseSpeed;
    mouse.face(mouse.TargetAction2->position());
    mouse.set_bool(param::walk, true);
    mouse.set_bool(param::backWards, false);
    Object& shot = *CameraFocus::current->camera8;
    shot.set_active(true);
    shot.look_at(mouse.object().position());
}

void Helicopter2Control::reflect(Reflector& r) {
    r.field("target1", target1);
    r.field("moveParent", moveParent);
    r.op("StartHelicopter", &Helicopter2Control::StartHelicopter);
}

}  // namespace tamburo
