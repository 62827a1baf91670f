/*
 * Turns button presses into animator parameters. The handlers registered in reflect() go through
 * Clear and Toggle, which write a mirror bool and its animator bool together. Hide, Walk, Rest and
 * Dead exclude one another: a press clears the other three and flips its own, so a second press
 * switches it off. One-shot buttons clear all four before their trigger, and Run stands apart. The
 * turntable in update() shares no state with them.
 */
#include "game/props/turtle_anim_controll.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/ui/input.h"

namespace tamburo {

namespace {
constexpr float kTurntableSpeed = 40;  // degrees per second at full "Horizontal"
}

void TurtleAnimControll::reflect(Reflector& r) {
    r.field("platformTF", platformTF);
    r.field("myAnim", myAnim);
    r.field("hide", hide);
    r.field("walk", walk);
    r.field("eat", eat);
    r.field("dead", dead);
    r.field("run", run);
    r.field("rest", rest);
    r.op("ButtonHide", &TurtleAnimControll::ButtonHide);
    r.op("ButtonWalk", &TurtleAnimControll::ButtonWalk);
    r.op("ButtonEat", &TurtleAnimControll::ButtonEat);
    r.op("ButtonAttack1", &TurtleAnimControll::ButtonAttack1);
    r.op("ButtonGetHitR", &TurtleAnimControll::ButtonGetHitR);
    r.op("ButtonGetHitD", &TurtleAnimControll::ButtonGetHitD);
    r.op("ButtonGetHitL", &TurtleAnimControll::ButtonGetHitL);
    r.op("ButtonGetHitU", &TurtleAnimControll::ButtonGetHitU);
    r.op("ButtonGetHitB", &TurtleAnimControll::ButtonGetHitB);
    r.op("ButtonDead", &TurtleAnimControll::ButtonDead);
    r.op("ButtonRest", &TurtleAnimControll::ButtonRest);
    r.op("ButtonWalkRun", &TurtleAnimControll::ButtonWalkRun);
}

void TurtleAnimControll::update() {
    Object* table = platformTF.get();
    if (!table) return;
    // All three angles are read and written back, so only y changes: a full axis over 0.02 s adds
    // 0.8 degrees.
    Vec3 e = table->euler_angles();
    e.y += engine().input().axis("Horizontal") * kTurntableSpeed * engine().time.delta_time;
    table->set_euler_angles(e);
}

void TurtleAnimControll::Clear(bool& mirror, const char* param) {
    mirror = false;
    myAnim->set_bool(param, false);
}

void TurtleAnimControll::Toggle(bool& mirror, const char* param) {
    mirror = !mirror;
    // The animator gets the mirror's new value, so the mirror alone decides what a press does; the
    // animator's own bool is not read.
    myAnim->set_bool(param, mirror);
}

// Run is left out, so it outlasts the one-shots.
void TurtleAnimControll::ClearAll() {
    Clear(dead, "Dead");
    Clear(hide, "Hide");
    Clear(walk, "Walk");
    Clear(rest, "Rest");
}

void TurtleAnimControll::OneShot(const char* trigger) {
    ClearAll();
    myAnim->set_trigger(trigger);
}

void TurtleAnimControll::ButtonHide() {
    Clear(dead, "Dead");
    Clear(walk, "Walk");
    Clear(rest, "Rest");
    Toggle(hide, "Hide");
}

void TurtleAnimControll::ButtonWalk() {
    Clear(dead, "Dead");
    Clear(hide, "Hide");
    Clear(rest, "Rest");
    Toggle(walk, "Walk");
}

void TurtleAnimControll::ButtonRest() {
    Clear(dead, "Dead");
    Clear(walk, "Walk");
    Clear(hide, "Hide");
    Toggle(rest, "Rest");
}

void TurtleAnimControll::ButtonEat() { OneShot("Eat"); }
void TurtleAnimControll::ButtonAttack1() { OneShot("Attack1"); }
void TurtleAnimControll::ButtonGetHitR() { OneShot("GetHitR"); }
void TurtleAnimControll::ButtonGetHitD() { OneShot("GetHitD"); }
void TurtleAnimControll::ButtonGetHitL() { OneShot("GetHitL"); }
void TurtleAnimControll::ButtonGetHitU() { OneShot("GetHitU"); }
void TurtleAnimControll::ButtonGetHitB() { OneShot("GetHitB"); }

void TurtleAnimControll::ButtonDead() {
    Clear(hide, "Hide");
    Clear(walk, "Walk");
    Clear(rest, "Rest");
    // Only a living turtle falls over; a dead one gets up again.
    if (!dead) myAnim->set_trigger("DeadT");
    // Flipped last, because the test above needs the old value: from false, DeadT fires and Dead
    // becomes true; the next press fires nothing and makes it false.
    Toggle(dead, "Dead");
}

void TurtleAnimControll::ButtonWalkRun() { Toggle(run, "Run"); }

}  // namespace tamburo
