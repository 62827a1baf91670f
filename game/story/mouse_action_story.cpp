/*
 * Walks the mouse along its way points as a small state machine made of flags. update runs each
 * stage whose flag is set, and step_to tells the stage when the mouse has arrived. Walks 2 and 3
 * then turn it to the next point and pass the flag on; walk 1 starts the camera orbit instead and
 * leaves walk 2 to be set off by the helicopter's landing. A running stage needs its way point
 * set.
 */
#include "game/story/mouse_action_story.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "game/story/camera1.h"
#include "game/story/camera_focus.h"
#include "game/story/camera_rotator.h"
#include "game/story/panda_action_story.h"
#include "game/story/story_names.h"
#include "game/story/story_time.h"

namespace tamburo {

namespace param = names::story;

void MouseActionStory::start() {
    take_components();
    current = this;
    targetAction1Bool = false;
}

bool MouseActionStory::step_to(Object& point) {
    Object& self = object();
    const Vec3 to = point.position();
    self.set_position(move_towards(self.position(), to, mouseSpeed));
    // Relies on move_towards ending exactly on the point when less than a step remains: at 0.32 a
    // frame, a distance of 1 takes four frames.
    return self.position() == to;
}

void MouseActionStory::update() {
    if (time_stands_still(engine().time)) return;
    // In this order: a stage that ends starts the next one in the same frame.
    if (targetAction1Bool) Walk1();
    if (targetAction2Bool) Walk2();
    if (targetAction3Bool) Walk3();
    if (targetAction4Bool) Walk4();
}

void MouseActionStory::Walk1() {
    set_bool(param::walk, true);
    Object& point = *TargetAction1;
    face(point.position());
    if (!step_to(point)) return;
    // The rest runs once, in the frame of arrival, because the flag cleared below keeps update
    // from calling Walk1 again.
    PandaActionStory::current->face(object().position());
    set_bool(param::walk, false);
    // A later stage needs a new speed as well as its flag; the helicopter's landing gives 0.15.
    mouseSpeed = 0;
    targetAction1Bool = false;
    Camera1& opening = *Camera1::current;
    opening.target1->set_active(false);
    opening.object().set_active(false);
    CameraRotator::current->StartOrbit();
}

void MouseActionStory::Walk2() {
    if (!step_to(*TargetAction2)) return;
    CameraFocus& cameras = *CameraFocus::current;
    cameras.camera9->set_active(true);
    cameras.camera9->look_at(object().position());
    cameras.camera8->set_active(false);
    // Walk 1 faces its point every frame, but walk 3 relies on this single turn.
    face(TargetAction3->position());
    targetAction2Bool = false;
    targetAction3Bool = true;
}

void MouseActionStory::Walk3() {
    if (!step_to(*TargetAction3)) return;
    face(TargetAction4->position());
    // The launcher reads these two flags to choose its aim, so one drops as the other rises.
    targetAction3Bool = false;
    targetAction4Bool = true;
}

void MouseActionStory::Walk4() {
    // Standing on the last point changes nothing: the flag stays set.
    step_to(*TargetAction4);
}

void MouseActionStory::reflect(Reflector& r) {
    r.field("myCamera", myCamera);
    r.field("TargetAction1", TargetAction1);
    r.field("TargetAction2", TargetAction2);
    r.field("TargetAction3", TargetAction3);
    r.field("TargetAction4", TargetAction4);
    r.field("TargetAction5", TargetAction5);
    r.field("targetAction1Bool", targetAction1Bool);
    r.field("targetAction2Bool", targetAction2Bool);
    r.field("targetAction3Bool", targetAction3Bool);
    r.field("targetAction4Bool", targetAction4Bool);
    r.field("targetAction5Bool", targetAction5Bool);
    r.field("Jail1", Jail1);
    r.field("mouseSpeed", mouseSpeed);
}

}  // namespace tamburo
