#pragma once
// The mouse of the story. Its walk stages are flags that the rest of the
// script sets (with `mouseSpeed`); every frame it runs the stages in order,
// moving a fixed step a frame (not scaled by the frame time):
//   walk 1 to way point 1: then the panda faces it, Camera1 goes off and the
//          orbit part of the script starts;
//   walk 2 to way point 2: then camera9 replaces camera8 and walk 3 begins;
//   walk 3 to way point 3, then walk 4 to way point 4, where it stays.
// A way point that cannot be reached keeps the mouse in its stage for good.
#include "engine/core/current.h"
#include "game/story/story_actor.h"

namespace tamburo {

class MouseActionStory : public StoryActor {
    TAMBURO_COMPONENT(MouseActionStory)
    TAMBURO_CURRENT(MouseActionStory)
public:
    Handle<Object> myCamera{"myCamera"};  // the camera that follows the mouse
    Handle<Object> TargetAction1{"TargetAction1"};
    Handle<Object> TargetAction2{"TargetAction2"};
    Handle<Object> TargetAction3{"TargetAction3"};
    Handle<Object> TargetAction4{"TargetAction4"};
    Handle<Object> TargetAction5{"TargetAction5"};  // not used by the script
    bool targetAction1Bool = false;                 // walking to way point 1; cleared at scene start
    bool targetAction2Bool = false;
    bool targetAction3Bool = false;
    bool targetAction4Bool = false;
    bool targetAction5Bool = false;  // not used by the script
    Handle<Object> Jail1{"Jail1"};   // the cage
    float mouseSpeed = 0.32f;        // units per frame

    void reflect(Reflector& r) override;

protected:
    void start() override;
    void update() override;

private:
    // One bounded step towards the way point; true once the mouse stands on it.
    bool step_to(Object& point);
    void Walk1();
    void Walk2();
    void Walk3();
    void Walk4();
};

}  // namespace tamburo
