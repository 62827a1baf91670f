/*
 * Runs the flower stage's hero as a set of modes that update() picks from each frame: rising to
 * the finish, tumbling dead, flying to the flower, or being steered. start() clears the flight
 * flag and launches StartToFlower(), which sets it after a delay; touching a flower clears it
 * again and hands control to the stick. Contacts with tagged objects drive the other changes,
 * through the finish flag and the Hero's dead mark.
 */
#include "game/player/player_controller.h"

#include "engine/core/game_services.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/store/store.h"
#include "game/flow/game_control.h"
#include "game/names.h"

namespace tamburo {

namespace tag = names::tag;
namespace param = names::param;

namespace {
constexpr float kFlightStep = 0.2f;  // units per frame towards the flower, whatever the frame time
constexpr Vec3 kFlightLookLift{0, 2, 0};
constexpr Vec3 kSteerLookLift{0, 0.3f, 0};
constexpr Vec3 kTumbleStep{10, 0, 0};  // degrees per frame about its own x axis...
constexpr Vec3 kTurnStep{0, -2, 0};    // ...then about its own y axis
}  // namespace

void PlayerController::reflect(Reflector& r) {
    r.field("LeftJoystick", LeftJoystick);
    r.field("TouchField", TouchField);
    r.state("playerAlive", playerAlive);
    r.field("flower", flower);
    r.field("flowerBody", flowerBody);
    r.field("JumpForce", JumpForce);
    r.field("barrelSFX", barrelSFX);
    r.field("eatSFX", eatSFX);
    r.field("lifeSFX", lifeSFX);
    r.field("CameraAngleY", CameraAngleY);
    r.field("CameraAngleSpeed", CameraAngleSpeed);
    r.state("CameraPosY", CameraPosY);
    r.field("CameraPosSpeed", CameraPosSpeed);
    r.state("rigidbody", rigidbody);
    r.state("gameStart", gameStart);
    reflect_dead(r);
    r.state("pCollider", pCollider);
    r.state("animator", animator);
    r.state("finish", finish);
    r.state("finishLoop", finishLoop);
    r.op("Jump", &PlayerController::Jump);
    r.op("Attack", &PlayerController::Attack);
}

void PlayerController::start() {
    finishLoop = true;
    StopSounds({&barrelSFX, &eatSFX, &lifeSFX});
    gameStart = false;
    StartHero();

    ProgressStore& store = engine().store();
    store.set_int(names::key::checkpoint, 0);
    store.save();
    run(StartToFlower());
}

void PlayerController::update() {
    UpdateSoundVolume({&barrelSFX, &eatSFX, &lifeSFX});

    // The order of these branches is the priority: finish comes before death, and death before the
    // flight, so a hero struck on its way to the flower tumbles although gameStart is still true.
    if (finish) {
        RiseToFinish();
        return;
    }
    Object& hero = object();
    if (IsDead()) {
        hero.rotate(kTumbleStep);
        hero.rotate(kTurnStep);
        return;
    }
    if (gameStart) {
        PlaceCamera(kFlightLookLift);
        const Vec3 target = flower->position();
        hero.look_at(target, Vec3::up());
        // Covers at most 0.2 units a frame, so 6 units take about 30 frames. Arriving does not end
        // the flight; the contact that calls ReachFlower() does.
        hero.set_position(move_towards(hero.position(), target, kFlightStep));
        return;
    }
    Steer(false);
    PlaceCamera(kSteerLookLift);
}

void PlayerController::Jump() {
    const Vec3 v = rigidbody->velocity();
    // Replaces the vertical speed instead of adding to it, so quick presses do not stack: falling
    // at 5 with JumpForce 3 becomes rising at 3. Sideways speed is kept.
    rigidbody->set_velocity({v.x, JumpForce, v.z});
}

// Called from both the collision and the trigger handler, so the flower works with a solid
// collider or a trigger one. The hero is put on the fixed point wherever the contact took place.
void PlayerController::ReachFlower() {
    object().set_position(kFlowerPoint);
    gameStart = false;
    flowerBody->set_active(true);
    flower->set_active(false);
}

void PlayerController::ReachFinish(const char* logLine) {
    // A dead hero tumbling through the finish has not won the stage.
    if (IsDead()) return;
    finish = true;
    Log::info(logLine);
}

void PlayerController::on_collision_enter(const Collision& c) {
    if (!c.other) return;
    const std::string& t = c.other->tag;
    if (t == tag::flower)
        ReachFlower();
    else if (t == tag::Finish)
        ReachFinish("FINISH collision");
}

void PlayerController::on_trigger_enter(Collider& other) {
    Object& zone = other.object();
    const std::string& t = zone.tag;
    if (t == tag::flower) {
        ReachFlower();
    } else if (t == tag::monster || t == tag::monster1 || t == tag::monster2 || t == tag::boss_frog) {
        // A hero on its way up out of the stage is past harm.
        if (IsDead() || finish) return;
        // As a trigger the hero's collider is no longer held up by solid floors, so the hero drops
        // while update() tumbles it.
        pCollider->set_trigger(true);
        flowerBody->set_active(false);
        run(PlayerDead());
    } else if (t == tag::eat) {
        EatBurger(zone);
    } else if (t == tag::life) {
        TakeLife(other);
    } else if (t == tag::fall) {
        if (!finish) Die();
    } else if (t == tag::Finish) {
        ReachFinish("FINISH : collider");
    }
}

// Switches on the children of each tagged parent, whether hidden or not; the parents themselves
// are left as they are.
void PlayerController::LifeTaken() {
    for (Object* parent : scene().find_all_with_tag(tag::monster_parent))
        for (Object* monster : parent->children()) monster->set_active(true);
}

Sequence PlayerController::StartToFlower() {
    co_await wait(0.6f);
    // From here update() flies the hero; during the wait before it, the steering branch runs.
    gameStart = true;
    animator->set_trigger(param::jump);
    Jump();
}

void PlayerController::OnDeath() { animator->set_trigger(param::death); }

Sequence PlayerController::PlayerDead() {
    // Guards the life count: a second routine starting after the hero is marked dead ends here, so
    // it takes no further life.
    if (IsDead()) co_return;
    // Marked before the wait, so the tumbling starts and further monsters are ignored during the
    // half second before the life is taken.
    MarkDead();
    co_await wait(0.5f);
    GameControl::current->MinLife(1);
}

}  // namespace tamburo
