/*
 * Plays the aftermath of a sphere's impact as a chain of timed sequences: MoveParent starts
 * StopBoom, which starts PlayCamera7, which starts PlayCameraHeli2. Each impact repeats the sound,
 * the reparenting and the end of the blast, but the class-wide flag validate lets only the first
 * one go on to the later shots. Those shots reach the other actors and cameras through their
 * `current` handles, so these must be registered by then.
 */
#include "game/story/child_move_parent.h"

#include "engine/core/object.h"
#include "game/story/camera_focus.h"
#include "game/story/frog_action_story.h"
#include "game/story/helicopter2_control.h"
#include "game/story/jasper_action_story.h"
#include "game/story/mouse_action_story.h"
#include "game/story/panda_action_story.h"
#include "game/story/story_names.h"
#include "game/story/sydney_action_story.h"

namespace tamburo {

namespace param = names::story;

void ChildMoveParent::start() {
    current = this;
    // Left cleared by an earlier showing, the guard would let the mouse walk
    // backwards for ever, with no cage and no helicopter.
    validate = true;
}

void ChildMoveParent::MoveParent() {
    if (AudioSource* boom = optional(boomAudio, "the impact is silent")) boom->play();
    if (Object* parent = optional(childMoveParent, "it stays where it is")) object().set_parent(parent, true);
    run(StopBoom());
}

Sequence ChildMoveParent::StopBoom() {
    co_await wait(kAftermathDelay);
    if (ParticleSystem* blast = optional(BigBoomParticle, "there is no blast to stop")) {
        blast->stop();
        blast->object().set_active(false);
    }
    // Tested after the wait, not at the impact: two impacts within 2 s both get here, the first
    // clears the flag and the second ends with only its blast hidden.
    if (!validate) co_return;
    JasperActionStory& jasper = *JasperActionStory::current;
    MouseActionStory& mouse = *MouseActionStory::current;
    CameraFocus& cameras = *CameraFocus::current;
    jasper.set_bool(param::fall, false);
    jasper.turn_to_heading(180);
    cameras.camera6->set_active(true);
    mouse.myCamera->set_active(false);
    mouse.Jail1->set_active(true);
    jasper.set_bool(param::talk2, true);
    // Halts the mouse's second walk; Helicopter2Control sets the flag again when it lands.
    mouse.targetAction2Bool = false;
    validate = false;
    run(PlayCamera7());
}

Sequence ChildMoveParent::PlayCamera7() {
    co_await wait(kShotDelay);
    // The three handles have different class types, so each is cast to the shared base to form one
    // list.
    for (StoryActor* animal :
         {static_cast<StoryActor*>(&*FrogActionStory::current), static_cast<StoryActor*>(&*PandaActionStory::current),
          static_cast<StoryActor*>(&*SydneyActionStory::current)}) {
        animal->turn_to_heading(180);
        animal->set_bool(param::fall2, true);
    }
    CameraFocus& cameras = *CameraFocus::current;
    cameras.camera7->set_active(true);
    cameras.camera6->set_active(false);
    run(PlayCameraHeli2());
}

Sequence ChildMoveParent::PlayCameraHeli2() {
    co_await wait(kShotDelay);
    Helicopter2Control& heli = *Helicopter2Control::current;
    // Reparented before the start with the world position kept, so the flight begins where the
    // helicopter stands.
    if (Object* parent = heli.optional(heli.moveParent, "it flies from where it is"))
        heli.object().set_parent(parent, true);
    heli.StartHelicopter();
    CameraFocus& cameras = *CameraFocus::current;
    cameras.cameraHelicopter2->set_active(true);
    cameras.camera7->set_active(false);
}

void ChildMoveParent::reflect(Reflector& r) {
    r.field("FlameParticle", FlameParticle);
    r.field("BigBoomParticle", BigBoomParticle);
    r.field("FireParticle", FireParticle);
    r.field("boomAudio", boomAudio);
    r.field("childMoveParent", childMoveParent);
}

}  // namespace tamburo
