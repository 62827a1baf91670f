#pragma once
// A turtle model on a turntable, driven by UI buttons: the buttons keep six
// mirror bools and the animator's bools "Hide", "Walk", "Dead", "Rest" and
// "Run" equal and fire the one-shot triggers; the "Horizontal" axis turns the
// turntable at 40 degrees a second.
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"

namespace tamburo {

class TurtleAnimControll : public Behaviour {
    TAMBURO_COMPONENT(TurtleAnimControll)
public:
    Handle<Object> platformTF{"platformTF"};  // the turntable; optional
    Handle<Animator> myAnim{"myAnim"};
    // Mirrors of the animator's bools ("eat" is not used).
    bool hide = false, walk = false, eat = false, dead = false, run = false, rest = false;

    void ButtonHide();
    void ButtonWalk();
    void ButtonEat();
    void ButtonAttack1();
    void ButtonGetHitR();
    void ButtonGetHitD();
    void ButtonGetHitL();
    void ButtonGetHitU();
    void ButtonGetHitB();
    void ButtonDead();
    void ButtonRest();
    void ButtonWalkRun();

    void reflect(Reflector& r) override;

protected:
    void update() override;

private:
    // Clears the mirror bool and its animator bool.
    void Clear(bool& mirror, const char* param);
    void Toggle(bool& mirror, const char* param);
    void ClearAll();
    void OneShot(const char* trigger);
};

}  // namespace tamburo
