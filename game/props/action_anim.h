#pragma once
// Sets the movement-speed parameter "Speed" (capital S) of its object's
// animator to the idle, walk or run value, for scene bindings (animation
// events, buttons). The heroes' own controllers use "speed" instead and only
// hold a reference to one of these (their `action` field).
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"

namespace tamburo {

class ActionAnim : public Behaviour {
    TAMBURO_COMPONENT(ActionAnim)
public:
    void Idle();  // "Speed" 0
    void Walk();  // "Speed" 0.5
    void Run();   // "Speed" 1

    void reflect(Reflector& r) override;

protected:
    // Taken when the object is created, before any scene-start code.
    void awake() override;

private:
    Handle<Animator> animator{"animator"};
    void SetSpeed(float value);
};

}  // namespace tamburo
