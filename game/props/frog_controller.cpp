/*
 * Runs the frog's button actions through one shared path, Action, which sets root motion, clears
 * old guts and then fires the trigger. Guts are tracked by tag in the scene rather than by a kept
 * list: SpreadGuts tags each clone and DestroyGuts looks the tag up. The skin buttons stand apart
 * and touch only the body's renderer.
 */
#include "game/props/frog_controller.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/names.h"

namespace tamburo {

void FrogController::reflect(Reflector& r) {
    r.field("frog", frog);
    r.field("frogsBody", frogsBody);
    r.field("blue", blue);
    r.field("balckOnRedSpot", balckOnRedSpot);
    r.field("orangeBlackBlue", orangeBlackBlue);
    r.field("redGreenBlack", redGreenBlack);
    r.field("yellow", yellow);
    r.field("yellowOnBlack", yellowOnBlack);
    r.field("guts", guts);
    r.field("smashed", smashed);
    r.op("Idle", &FrogController::Idle);
    r.op("Jump", &FrogController::Jump);
    r.op("Crawl", &FrogController::Crawl);
    r.op("Tongue", &FrogController::Tongue);
    r.op("Swim", &FrogController::Swim);
    r.op("Smashed", &FrogController::Smashed);
    r.op("TurnLeft", &FrogController::TurnLeft);
    r.op("TurnRight", &FrogController::TurnRight);
    r.op("Guts", &FrogController::Guts);
    r.op("Blue", &FrogController::Blue);
    r.op("BalckOnRedSpot", &FrogController::BalckOnRedSpot);
    r.op("OrangeBlackBlue", &FrogController::OrangeBlackBlue);
    r.op("RedGreenBlack", &FrogController::RedGreenBlack);
    r.op("Yellow", &FrogController::Yellow);
    r.op("YellowOnBlack", &FrogController::YellowOnBlack);
}

// Action needs the animator and Skin the renderer, and both use them without a check, so frog and
// frogsBody must be set and carry these components before a button is used.
void FrogController::awake() {
    if (Object* model = frog.get()) anim = model->get_component<Animator>();
    if (Object* body = frogsBody.get()) skinnedMeshRenderer = body->get_component<MeshRenderer>();
}

void FrogController::Idle() { Action(false, "Idle"); }
void FrogController::Jump() { Action(false, "Jump"); }
void FrogController::Crawl() { Action(false, "Crawl"); }
void FrogController::Tongue() { Action(false, "Tongue"); }
void FrogController::Swim() { Action(false, "Swim"); }
void FrogController::TurnLeft() { Action(true, "TurnLeft"); }
void FrogController::TurnRight() { Action(true, "TurnRight"); }

// The clean-up inside Action runs at once and the new clone comes 0.1 s later, so this smash does
// not remove its own guts.
void FrogController::Smashed() {
    Action(false, "Smashed");
    Guts();
}

// Only the two turns pass true. Each action sets the flag anew, so a jump after a turn switches
// root motion off again.
void FrogController::Action(bool rootMotion, const char* trigger) {
    RootMotion(rootMotion);
    DestroyGuts();
    anim->set_trigger(trigger);
}

void FrogController::RootMotion(bool on) { anim->apply_root_motion = on; }

void FrogController::DestroyGuts() {
    // One per action: a second smash within 0.1 s leaves two guts, and each later action removes one.
    Object* old = scene().find_with_tag(names::tag::Guts);
    gutsEx = old;
    if (!old) return;
    old->destroy();
    // Found no more this frame, so that two actions in one frame remove two.
    old->tag = "Untagged";
    smashed = false;
}

void FrogController::Guts() {
    // Delayed through invoke, so the frog's placement is read when the clone is made, not when the
    // button is pressed.
    invoke(
        0.1f, [this] { SpreadGuts(); }, "SpreadGuts");
}

void FrogController::SpreadGuts() {
    smashed = false;
    Object& model = *frog;
    Object* clone = scene().instantiate(*guts, model.position(), model.rotation());
    // This tag is what lets the next action find and remove the clone; without it the guts would
    // stay in the scene.
    clone->tag = names::tag::Guts;
    // Lets the template itself be kept inactive in the scene.
    clone->set_active(true);
    smashed = true;
}

// Independent of the actions: a skin stays on until another skin is chosen.
void FrogController::Skin(const Color& material) { skinnedMeshRenderer->color = material; }

void FrogController::Blue() { Skin(blue); }
void FrogController::BalckOnRedSpot() { Skin(balckOnRedSpot); }
void FrogController::OrangeBlackBlue() { Skin(orangeBlackBlue); }
void FrogController::RedGreenBlack() { Skin(redGreenBlack); }
void FrogController::Yellow() { Skin(yellow); }
void FrogController::YellowOnBlack() { Skin(yellowOnBlack); }

}  // namespace tamburo
