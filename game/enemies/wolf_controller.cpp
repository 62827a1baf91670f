/*
 * Moves an enemy after the hero by a fixed step per frame. start() stores its offset from the hero
 * and launches StartRun, a timer that clears playWalk, which update() reads to pick the step
 * length. A death, a game over or the finish just clears isStop, and update() turns that into
 * standing idle on its next pass. A continue that sends enemies back goes through ChaseAgainFrom,
 * which restarts place, pace and timer together.
 */
#include "game/enemies/wolf_controller.h"

#include "engine/core/game_services.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "game/names.h"
#include "game/player/player_full_controller_run.h"

namespace tamburo {

namespace {
// The wolf's animator triggers.
constexpr const char* kWalk = "walk";
constexpr const char* kRun = "run";
constexpr const char* kIdle = "idle";
}  // namespace

void WolfController::reflect(Reflector& r) {
    r.field("targetPlayer", targetPlayer);
    r.field("playWalk", playWalk);
    r.field("anim", anim);
    r.field("audioSource", audioSource);
    r.field("isStop", isStop);
}

void WolfController::start() {
    current = this;
    isStop = true;
    anim = object().get_component<Animator>();
    SetTrigger(kWalk);
    playWalk = true;
    if (const Object* target = targetPlayer.get()) {
        // Wolf minus hero: a wolf at x = 4 and a hero at x = 10 give -6, so a later respawn at x =
        // 50 puts the wolf at x = 44.
        startOffset = object().position() - target->position();
        hasStartOffset = true;
    }
    run(StartRun());
}

Sequence WolfController::StartRun() {
    co_await wait(kRunAfter);
    SetTrigger(kRun);
    playWalk = false;
}

void WolfController::update() {
    // A paused or slowed game holds the wolf where it is, as it is.
    if (engine().time.time_scale != 1) return;
    if (!isStop) {
        StandIdle();
        return;
    }
    const Object* target = targetPlayer.get();
    if (!target) {
        error_once("targetPlayer is not set; the wolf stays idle");
        StandIdle();
        return;
    }
    const PlayerFullControllerRun* hero = PlayerFullControllerRun::current.get();
    if (!hero) {
        error_once("the stage has no chase hero (PlayerFullControllerRun); the wolf stays idle");
        StandIdle();
        return;
    }

    Object& wolf = object();
    if (hero->IsDead()) {
        StandIdle();
    } else {
        // A fixed step per frame, straight at the hero; it never overshoots.
        const Vec3 goal = target->position();
        wolf.set_position(move_towards(wolf.position(), goal, playWalk ? kWalkStep : kRunStep));
        // At the goal there is no direction left to look in, so the turn is skipped within 0.0001
        // units (1e-8 is that distance squared).
        if ((goal - wolf.position()).sqr_length() > 1e-8f) wolf.look_at(goal);
    }
    if (wolf.position().y < kGoneBelow) {
        wolf.set_active(false);
        if (AudioSource* s = Sound()) s->stop();
    }
}

void WolfController::ChaseAgainFrom(Vec3 respawn) {
    if (hasStartOffset) object().set_position(respawn + startOffset);
    // A StartRun still waiting has to end before the new one begins: after a continue 3 s into the
    // walk, the old one would start the run 1 s later instead of 4.
    stop_sequences();
    // A run trigger the animator has not used up yet could otherwise override the new walk.
    if (Animator* a = anim.get()) a->reset_trigger(kRun);
    SetTrigger(kWalk);
    playWalk = true;
    run(StartRun());
}

void WolfController::OnContinue(const ContinueEvent& event) {
    if (event.enemiesBack) ChaseAgainFrom(event.heroAt);
    isStop = true;
}

void WolfController::on_trigger_enter(Collider& other) {
    if (other.object().tag != names::tag::SoundActive) return;
    AudioSource* s = Sound();
    if (!s) return;
    if (object().name == names::object::wolf_02) {
        s->play();
        s->set_volume(engine().store().get_float(names::key::musicVolume));
    } else {
        s->stop();
    }
}

void WolfController::StandIdle() {
    SetTrigger(kIdle);
    if (AudioSource* s = Sound()) s->stop();
}

void WolfController::SetTrigger(const char* trigger) {
    if (Animator* a = optional(anim, "the wolf shows no walk, run or idle")) a->set_trigger(trigger);
}

AudioSource* WolfController::Sound() { return optional(audioSource, "the wolf runs silent"); }

}  // namespace tamburo
