/*
 * Plays a scripted lesson as a state machine: update() picks a destination from the flags and the
 * step number, and contacts and timed sequences change them. Look zones open the dialogs or start
 * the attack pose, and barrel collisions advance the count that ends each demonstration. The
 * methods here only ever clear isAttack, so the start of the demonstration is set from outside
 * through the public fields. ControlParticle() and RunToFinish() are the last stage, for when
 * isTrainer is already false.
 */
#include "game/enemies/npc_trainer.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/loot/barrel_explosion.h"
#include "game/names.h"
#include "game/text/dialog_control.h"

namespace tamburo {

namespace tag = names::tag;

namespace {
constexpr const char* kRunParam = "run";
constexpr const char* kAttackParam = "attack";
constexpr const char* kMagicParam = "magic";
// Well beyond 8, the count at which the second barrel group is done, so the return is not mistaken
// for a barrel step.
constexpr int kReturn = 100;  // back to the meeting point for the last dialog
}  // namespace

void NpcTrainer::reflect(Reflector& r) {
    r.field("target", target);
    r.field("targetPlayer", targetPlayer);
    r.field("finish", finish);
    r.field("targetBarrel", targetBarrel);
    r.field("joyStick", joyStick);
    r.field("btnAttack", btnAttack);
    r.field("btnJump", btnJump);
    r.field("lookObj", lookObj);
    r.field("attack", attack);
    r.field("isAttack", isAttack);
    r.field("toFinish", toFinish);
    r.field("ps", ps);
    r.field("particle1", particle1);
    r.field("barrelSFX", barrelSFX);
    r.field("attackSFX", attackSFX);
    r.field("isWalk", isWalk);
    r.field("animator", animator);
    r.field("isTrainer", isTrainer);
    r.field("npcCollider", npcCollider);
    r.op("ControlParticle", &NpcTrainer::ControlParticle);
}

void NpcTrainer::start() {
    current = this;
    Object& self = object();
    npcCollider = self.get_component<Collider>();
    if (npcCollider.empty()) warn_once("the trainer has no collider; it meets no zone, barrel or finish");
    SetMagic(false);
    // Found before SetAttackEffect() is called, which would otherwise have no particle system to
    // stop.
    particle1 = self.get_component_in_children<ParticleSystem>(true);
    SetAttackEffect(false);
    isWalk = true;
    isAttack = false;
    toFinish = false;
    animator = self.get_component<Animator>();
    SetAnim(kRunParam, true);
    // A control that is not set costs only its own hiding; the loop goes on to the others.
    for (auto* control : {&joyStick, &btnAttack, &btnJump})
        if (Object* o = control->get())
            o->set_active(false);
        else
            warn_once(std::string(control->name()) + " is not set; it is not hidden during the lesson");
}

// --- moving -----------------------------------------------------------------------------

void NpcTrainer::update() {
    if (scene().time().time_scale == 0) return;
    if (isTrainer) {
        if (!isWalk && isAttack) {
            // Only 2 and 6 have a destination. The first broken barrel makes 3 or 7, which matches
            // neither, so the trainer stops there and lets the pose do the rest.
            if (attack == 2)
                StepTowards(targetBarrel.size() > 0 ? targetBarrel[0] : Handle<Object>{}, kBarrelStep);
            else if (attack == 6)
                StepTowards(targetBarrel.size() > 1 ? targetBarrel[1] : Handle<Object>{}, kBarrelStep);
        } else {
            // Also taken while dialog 2 is open, when isWalk and isAttack are both false: the
            // trainer finishes its way to the meeting point and then stays on it.
            StepTowards(target, kStep);
        }
    } else if (toFinish) {
        StepTowards(finish, kStep);
    }
}

// Moves first, then turns. The move follows the goal in all three axes and ends exactly on it:
// with a step of 0.1, a goal 0.25 away is reached in 0.1, 0.1 and 0.05.
void NpcTrainer::StepTowards(const Handle<Object>& goal, float step) {
    Object* to = goal.get();
    if (!to) {
        warn_once("a destination of the lesson is not set (target, finish or targetBarrel); the trainer stands");
        return;
    }
    Object& self = object();
    self.set_position(move_towards(self.position(), to->position(), step));
    // The goal at the trainer's own height, so that it turns without tilting up or down.
    const Vec3 flat{to->position().x, self.position().y, to->position().z};
    // On the goal the flat distance is about zero and gives no direction, so the last facing is
    // kept.
    if ((flat - self.position()).length() > 1e-4f) self.look_at(flat);
}

// --- contacts -----------------------------------------------------------------------------

void NpcTrainer::on_trigger_enter(Collider& other) {
    if (other.object().tag != tag::look) return;
    DialogControl* dialog = DialogControl::current.get();
    if (attack == kReturn) {
        SetAnim(kRunParam, false);
        isWalk = false;
        isAttack = false;
        // From here update() ignores the meeting point and the barrels, and moves the trainer only
        // once toFinish is set.
        isTrainer = false;
        if (!dialog || !dialog->Open(3)) error_once("the last dialog cannot open: the stage has no dialog box");
    } else if (attack == 1) {
        if (!dialog || !dialog->Open(2)) error_once("the lesson's dialog cannot open: the stage has no dialog box");
        SetAnim(kRunParam, false);
        isWalk = false;
    } else {
        Play(attackSFX);
        SetAttackEffect(true);
        SetAnim(kRunParam, false);
        SetAnim(kAttackParam, true);
    }
}

void NpcTrainer::on_collision_enter(const Collision& c) {
    if (!c.other) return;
    Object& other = *c.other;
    if (other.tag == tag::barrel) {
        Play(barrelSFX);
        if (BarrelExplosion* breaker = BarrelExplosion::current.get())
            breaker->Explode(&other);
        else
            warn_once("the stage has no barrel breaker; the barrel vanishes without bursting");
        other.set_active(false);
        // From 2, three barrels count 3, 4, 5 and start huntBarrel(); that sets 6, and two more
        // count 7, 8 and start lookBarrel(). The tests below therefore depend on counting first.
        if (!isWalk) ++attack;
        if (attack == 5) {
            run(huntBarrel());
        } else if (attack > 7) {
            SetAnim(kAttackParam, false);
            SetAnim(kRunParam, false);
            SetAttackEffect(false);
            run(lookBarrel());
        }
    } else if (other.tag == tag::Finish) {
        SetAnim(kRunParam, false);
        if (Object* hero = optional(targetPlayer, "the trainer does not turn to the hero at the finish")) {
            const Vec3 p = hero->position();
            // Keeps its own height in the look point, so a hero standing higher or lower does not
            // tilt it.
            object().look_at({p.x, object().position().y, p.z});
        }
        // Ends the last movement: with isTrainer already false, update() has nowhere left to go.
        toFinish = false;
        if (Collider* c2 = npcCollider.get()) c2->set_trigger(true);
    }
}

// --- timed sequences ------------------------------------------------------------------------

Sequence NpcTrainer::huntBarrel() {
    SetAnim(kAttackParam, false);
    SetAttackEffect(false);
    co_await wait(kHunt);
    SetAnim(kRunParam, true);
    attack = 6;
}

// The caller has already ended the pose. After the wait isWalk and isAttack send update() back to
// the meeting point, and the step 100 makes its look zone open dialog 3 rather than dialog 2.
Sequence NpcTrainer::lookBarrel() {
    co_await wait(kLook);
    isAttack = false;
    isWalk = true;
    SetAnim(kRunParam, true);
    attack = kReturn;
}

// Needs isTrainer to be false by the time it ends, since update() looks at toFinish only then.
Sequence NpcTrainer::RunToFinish() {
    co_await wait(kToFinish);
    toFinish = true;
}

// Started together with RunToFinish(), this ends at 2 s and the run to the finish begins at 3 s,
// so the running animation is on before the trainer moves.
Sequence NpcTrainer::StopEffect() {
    co_await wait(kMagic);
    SetMagic(false);
    SetAnim(kMagicParam, false);
    SetAnim(kRunParam, true);
}

void NpcTrainer::ControlParticle() {
    SetAnim(kMagicParam, true);
    SetMagic(true);
    run(StopEffect());
}

// --- dressing -------------------------------------------------------------------------------
// Animations, sounds and effects show the lesson; without them it runs its course unseen.

void NpcTrainer::SetAnim(const char* name, bool on) {
    if (Animator* a = optional(animator, "the trainer teaches without its animations")) a->set_bool(name, on);
}

void NpcTrainer::SetAttackEffect(bool playing) {
    ParticleSystem* p = particle1.get();
    if (!p) {
        warn_once("the trainer has no particle system; its attack poses stay unseen");
        return;
    }
    if (playing)
        p->play();
    else
        p->stop();
}

void NpcTrainer::SetMagic(bool playing) {
    // Empty entries are passed over without a warning, and an empty list simply means no magic to
    // show.
    for (auto& h : ps)
        if (ParticleSystem* p = h.get()) {
            if (playing)
                p->play();
            else
                p->stop();
        }
}

void NpcTrainer::Play(const Handle<AudioSource>& sfx) {
    if (AudioSource* s = optional(sfx, "it stays silent")) s->play();
}

}  // namespace tamburo
