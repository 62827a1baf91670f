// The small enemies: the patrol and hopping frogs, the kill rule of the
// hero's attack sparks, the lurking frog and its watch zone, the penguins,
// the vanishing monsters and the spawner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "game/enemies/look_target_player.h"
#include "game/enemies/monster_frog_attack.h"
#include "game/enemies/monster_frog_controller.h"
#include "game/enemies/monster_frog_controller_jump.h"
#include "game/enemies/object_show_hide_monster.h"
#include "game/enemies/pinguin_controller.h"
#include "game/enemies/spawn_monster.h"
#include "game/names.h"
#include "support/engine_fixture.h"

namespace tamburo::test {
namespace {

// Rounds to the nearest frame, so a float quotient just under a whole number does not lose a
// frame. At 60 frames per second 0.5 s gives 30 and 0.2 s gives 12.
int frames_for(float seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

class EnemyTest : public EngineTest {
protected:
    Object* marker(const std::string& name, Vec3 at) {
        Object* o = scene->create(name);
        o->set_position(at);
        return o;
    }
    // A frog body as the prefabs have it: solid box, kinematic body, the "frog" graph.
    Object* frog_body(const std::string& name, Vec3 at, float yaw, bool root_motion) {
        Object* o = marker(name, at);
        o->tag = names::tag::monster;
        o->set_euler_angles({0, yaw, 0});
        o->add_component<BoxCollider>()->size = {0.8f, 0.7f, 0.8f};
        auto* rb = o->add_component<Rigidbody>();
        // Kinematic and without gravity, the frog stays where its script and animation put it;
        // several tests stand it in the air with no floor below.
        rb->is_kinematic = true;
        rb->use_gravity = false;
        auto* a = o->add_component<Animator>();
        a->controller = "frog";
        a->apply_root_motion = root_motion;
        return o;
    }
    // The kill rule is tested through the emitter's name, so a bare object without a particle
    // system is enough.
    Object* emitter(const std::string& name) { return marker(name, {0, 0, 0}); }
};

// --- patrol --------------------------------------------------------------------

struct PatrolCase {
    const char* name;
    // Selects MonsterFrogControllerJump instead of MonsterFrogController.
    bool hopping;
    // Whether the walk animation also moves the body, on top of the script's own step per frame.
    bool root_motion;
    float start_z;
    bool turns;    // the frog passes both ends and turns at each
    float rest_z;  // without turns: where it stands at the end
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& os, const PatrolCase& c) { return os << c.name; }

class PatrolTest : public EnemyTest, public ::testing::WithParamInterface<PatrolCase> {};

// Runs one frog for 30 s and counts its turns from the outside, by watching the two walking flags
// drop. With root motion the walk alone covers 1 unit/s, so the first end is about 3 s away and a
// full crossing takes about 6 s, which leaves room for three turns and their pauses.
TEST_P(PatrolTest, TurnsOnlyWhenItsWalkCarriesItPastAnEnd) {
    const PatrolCase& c = GetParam();
    Object* low = marker("EndFront", {0, 0, -3});
    Object* high = marker("EndBack", {0, 0, 3});
    // Facing -z, towards the lower end, as the patrol begins.
    Object* frog = frog_body("Frog", {0, 0, c.start_z}, 180, c.root_motion);
    // The two controllers are different types, so one branch is cast to their shared base to give
    // the conditional a common pointer type.
    FrogPatrol* patrol = c.hopping ? static_cast<FrogPatrol*>(frog->add_component<MonsterFrogControllerJump>())
                                   : frog->add_component<MonsterFrogController>();
    // Order matters: the front leg heads for the first entry and the back leg for the second.
    patrol->target = {low, high};

    float min_z = 1e9f, max_z = -1e9f;
    int turns = 0;
    // The patrol is expected to begin on its front leg, so a frog that leaves it in the very first
    // frame still counts as a turn.
    bool was_front = true, was_back = false;
    // Single frames are needed here: the facing has to be read in the same frame in which a flag
    // drops.
    for (int i = 0; i < frames_for(30); ++i) {
        frames(1);
        const float z = frog->position().z;
        min_z = std::min(min_z, z);
        max_z = std::max(max_z, z);
        // A turn is the moment a leg's flag goes from true to false. Comparing with the previous
        // frame counts it once, however long the pause after it lasts.
        if (was_front && !patrol->walking_front()) {
            ++turns;
            // The pause faces the end just passed: back up the path, towards +z.
            EXPECT_GT(frog->forward().z, 0.99f) << "turn " << turns;
        }
        if (was_back && !patrol->walking_back()) {
            ++turns;
            EXPECT_LT(frog->forward().z, -0.99f) << "turn " << turns;
        }
        was_front = patrol->walking_front();
        was_back = patrol->walking_back();
    }
    ASSERT_NE(frog->get_component<Animator>(), nullptr);
    EXPECT_TRUE(frog->get_component<Animator>()->get_bool("walk")) << "walk is never set false on patrol";
    if (c.turns) {
        EXPECT_GE(turns, 3);
        EXPECT_LT(min_z, -3.0f);
        EXPECT_GT(max_z, 3.0f);
        // One frame of walking past an end at most: the walk is 1 unit/s.
        EXPECT_GT(min_z, -3.1f);
        EXPECT_LT(max_z, 3.1f);
    } else {
        EXPECT_EQ(turns, 0);
        EXPECT_TRUE(patrol->walking_front());
        // With root motion the walk may carry the frog up to 1/60, about 0.017, off the end within
        // a frame, hence the tolerance of 0.02. Without it the frog must stand on the end itself.
        EXPECT_NEAR(frog->position().z, c.rest_z, c.root_motion ? 0.02f : 1e-5f);
    }
}

// The start positions fit the step sizes. At 0.001 a frame the walking frog needs 50 frames from
// -2.95 to -3, but from 0 it would need 3000, more than the 1800 that run. The hopper covers its
// 5.5 units from 2.5 in 17 frames of 0.33. The rest_z of the turning case is not read.
INSTANTIATE_TEST_SUITE_P(
    Frogs, PatrolTest,
    ::testing::Values(PatrolCase{"walking frog carried by its walk", false, true, 0, true, 0},
                      PatrolCase{"walking frog without root motion stays at its end", false, false, -2.95f, false, -3},
                      // Its 0.33-unit step pulls it back onto the end each frame, before its
                      // 1 unit/s walk can carry it past: it stays at its first end.
                      PatrolCase{"hopping frog outpaces its walk and stays at its end", true, true, 0, false, -3},
                      PatrolCase{"hopping frog without root motion stays at its end", true, false, 2.5f, false, -3}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in a parameter name, so spaces and
        // hyphens become underscores. Names must stay distinct after that. The cast is needed
        // because isalnum is undefined for negative char values.
        std::string s = info.param.name;
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

// Root motion is off for both frogs, so the distances come from the scripts' steps alone: 0.001 a
// frame for the walker and 0.33 for the hopper.
TEST_F(EnemyTest, PatrolStepsArePerFrameAndStopWhileTheTimeScaleIsZero) {
    Object* low = marker("EndFront", {0, 0, -100});
    Object* high = marker("EndBack", {0, 0, 100});
    Object* walker = frog_body("Walker", {0, 0, 0}, 0, false);
    walker->add_component<MonsterFrogController>()->target = {low, high};
    Object* hopper = frog_body("Hopper", {5, 0, 0}, 0, false);
    // This end shares the hopper's x of 5, so the whole step shows up in z. The far end at x 0
    // does not matter, as the hopper is not sent there during the test.
    Object* hop_low = marker("HopFront", {5, 0, -100});
    hopper->add_component<MonsterFrogControllerJump>()->target = {hop_low, high};
    frames(1);  // start
    const float walker_z = walker->position().z, hopper_z = hopper->position().z;
    // Ten frames at 1/30 s last twice as long as ten normal ones, yet the steps must still add up
    // to 0.01 and 3.3. A step scaled by the frame time would show here.
    frames(10, 1.0f / 30);  // a slower frame rate changes nothing
    EXPECT_NEAR(walker->position().z, walker_z - 10 * 0.001f, 1e-4f);
    EXPECT_NEAR(hopper->position().z, hopper_z - 10 * 0.33f, 1e-3f);
    // A step that ignores the frame time does not stop by itself when time stands still, so the
    // halt needs its own check.
    engine.time.time_scale = 0;
    frames(10);
    EXPECT_NEAR(walker->position().z, walker_z - 10 * 0.001f, 1e-4f);
    EXPECT_NEAR(hopper->position().z, hopper_z - 10 * 0.33f, 1e-3f);
}

// One end is not enough to patrol between. The frog must not take even one step, hence the exact
// comparison, and 30 frames must leave a single message that names the object.
TEST_F(EnemyTest, APatrolWithTooFewEndsStaysIdleAndSaysSoOnce) {
    Object* frog = frog_body("Frog", {1, 0, 2}, 0, false);
    frog->add_component<MonsterFrogController>()->target = {marker("Only", {1, 0, -5})};
    frames(30);
    EXPECT_EQ(frog->position(), (Vec3{1, 0, 2}));
    EXPECT_EQ(log.count("target needs two patrol ends"), 1) << log.all();
    EXPECT_EQ(log.count("Frog"), 1) << log.all();
}

// --- the kill rule ----------------------------------------------------------------

enum class Kind { patrol, hopping, lurking, penguin };

// One enemy hit once by an emitter of the given name, and whether that hit must kill it.
struct KillCase {
    const char* name;
    Kind kind;
    const char* emitter;
    bool dies;
};

std::ostream& operator<<(std::ostream& os, const KillCase& c) { return os << c.name; }

class KillTest : public EnemyTest, public ::testing::WithParamInterface<KillCase> {};

// Hits a running enemy once and follows one of two paths: a survivor is watched for 4 s, longer
// than the 3 s a body takes to switch off, while a dead one is followed through its tumble until
// it goes inactive.
TEST_P(KillTest, OnlyTheHerosAttackKillsAndTheBodyTumblesAwayThenSwitchesOff) {
    const KillCase& c = GetParam();
    Object* low = marker("EndFront", {0, 0, -3});
    Object* high = marker("EndBack", {0, 0, 3});
    Object* enemy = frog_body("Enemy", {0, 1, 0}, 0, false);
    Collider* collider = enemy->get_component<Collider>();
    // Asks whichever component the case added. A hopping frog is answered with a plain false, so
    // for that kind the collider flag and the active state below carry the check.
    auto dead = [&]() -> bool {
        switch (c.kind) {
            case Kind::patrol:
                return enemy->get_component<MonsterFrogController>()->is_dead();
            case Kind::lurking:
                return enemy->get_component<MonsterFrogAttack>()->is_dead();
            case Kind::penguin:
                return enemy->get_component<PinguinController>()->is_dead();
            case Kind::hopping:
                return false;
        }
        return false;
    };
    // The frogs get two ends to walk between, while the penguin's single waypoint is the spot
    // where it already stands, so it has no distance to cover before the hit.
    switch (c.kind) {
        case Kind::patrol:
            enemy->add_component<MonsterFrogController>()->target = {low, high};
            break;
        case Kind::hopping:
            enemy->add_component<MonsterFrogControllerJump>()->target = {low, high};
            break;
        case Kind::lurking:
            enemy->add_component<MonsterFrogAttack>();  // nothing to face: it stands
            break;
        case Kind::penguin:
            enemy->add_component<PinguinController>()->trans = {marker("Spot", {0, 1, 0})};
            break;
    }
    // The components must have started before the hit, and the pose is recorded after that as the
    // reference for the later comparisons.
    frames(2);
    const Vec3 before = enemy->position();
    const Quat turned = enemy->rotation();
    // The death flag and the collider are checked with no frame in between, so the hit must take
    // effect within this call.
    enemy->send_particle_collision(*emitter(c.emitter));
    EXPECT_EQ(dead(), c.dies);
    // A killed enemy's collider becomes a trigger, so the body no longer blocks anything while it
    // tumbles.
    EXPECT_EQ(collider->is_trigger(), c.dies);
    if (c.kind == Kind::patrol || c.kind == Kind::lurking) {
        Animator* a = enemy->get_component<Animator>();
        // A patrol frog walks until it is killed. The lurking frog was not alerted, so its walk
        // flag is false whether it dies or not.
        EXPECT_EQ(a->get_bool("walk"), c.kind == Kind::lurking ? false : !c.dies);
        // The animation graph needs a frame to move to its death state after the parameter is set.
        frames(1);
        EXPECT_EQ(a->state() == "death", c.dies) << a->state();
    } else {
        frames(1);
    }
    if (!c.dies) {
        frames(frames_for(4));
        EXPECT_TRUE(enemy->active_self());
        // The hopper is left out because it travels 0.33 a frame. The patrol frog makes 241 steps
        // of 0.001 since the reference was taken, about 0.24, which stays under the 0.3 limit.
        if (c.kind != Kind::hopping) {
            EXPECT_LT(distance(enemy->position(), before), 0.3f);
        }
        return;
    }
    // The tumble: up 3 and left 5 units per second (scaled), turns per frame.
    const Vec3 p0 = enemy->position();
    // Six frames of 1/30 s are 0.2 s, so the body should rise 0.6 and move 1.0 towards -x.
    frames(6, 1.0f / 30);
    const Vec3 moved = enemy->position() - p0;
    EXPECT_NEAR(moved.y, 3 * 6 / 30.0f, 1e-3f);
    EXPECT_NEAR(moved.x, -5 * 6 / 30.0f, 1e-3f);
    EXPECT_GT(angle(turned, enemy->rotation()), 30.0f);
    // Switched off 3 s after the hit, not destroyed.
    frames(frames_for(2.5f) - 8);
    // About 2.58 s have passed since the hit: one normal frame, 0.2 s of long frames and 142
    // normal ones. The next 36 frames bring it to about 3.18 s, so the two checks lie on either
    // side of the 3 s limit.
    EXPECT_TRUE(enemy->active_self());
    frames(frames_for(0.6f));
    EXPECT_FALSE(enemy->active_self());
    EXPECT_FALSE(enemy->destroy_pending());
    // The inactive body can still be found by its path, so pointers to it stay usable.
    EXPECT_EQ(scene->find_path("Enemy"), enemy);
}

// The near misses show that the emitter's name must match as a whole and in case: neither the
// suffix " (1)" nor the lower-case form kills. The hopping frog ignores even the right name.
INSTANTIATE_TEST_SUITE_P(Enemies, KillTest,
                         ::testing::Values(KillCase{"patrol frog by the attack", Kind::patrol, "MagicPlayer", true},
                                           KillCase{"patrol frog by other sparks", Kind::patrol, "MagicPlayer (1)",
                                                    false},
                                           KillCase{"patrol frog by lower case", Kind::patrol, "magicplayer", false},
                                           KillCase{"lurking frog by the attack", Kind::lurking, "MagicPlayer", true},
                                           KillCase{"lurking frog by a fire", Kind::lurking, "Fire Small", false},
                                           KillCase{"penguin by the attack", Kind::penguin, "MagicPlayer", true},
                                           KillCase{"penguin by a trap", Kind::penguin, "Spikes", false},
                                           KillCase{"hopping frog by the attack", Kind::hopping, "MagicPlayer", false}),
                         [](const auto& info) {
                             std::string s = info.param.name;
                             for (char& ch : s)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

// --- the lurking frog --------------------------------------------------------------

// A floor, a hero (a free capsule tagged "Player"), a watch zone around the
// hero's spot and the lurking frog 6 units away, lying in wait.
class LurkTest : public EnemyTest {
protected:
    // Builds the scene in which the zone's entry event leads to the rush. The final two frames let
    // the components start before a test moves the hero.
    void SetUp() override {
        // The floor's centre lies half its height below zero, so its top is at y 0.
        Object* floor = marker("Floor", {0, -0.5f, 0});
        floor->add_component<BoxCollider>()->size = {40, 1, 40};
        hero = marker(names::object::Player, {0, 0, 20});  // away from the zone
        hero->tag = names::tag::Player;
        auto* capsule = hero->add_component<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1;
        // Raising the capsule by half its height puts the hero's feet at the object's origin, so y
        // 0 means standing on the floor.
        capsule->center = {0, 0.5f, 0};
        hero->add_component<Rigidbody>()->freeze_rotation = true;
        zone = marker("WatchZone", {0, 0.5f, 0});
        auto* box = zone->add_component<BoxCollider>();
        // The zone reaches 1.5 units from the origin in x and z: a hero at z 0 is inside, one at z
        // 4 is outside.
        box->size = {3, 1, 3};
        box->set_trigger(true);
        zone->add_component<LookTargetPlayer>();
        // Half the box height of 0.7 puts the frog's underside on the floor.
        Object* frog = frog_body("LurkingFrog", {0, 0.35f, -6}, 0, false);
        lurker = frog->add_component<MonsterFrogAttack>();
        lurker->focusTarget = hero;
        frames(2);
    }
    // Puts the hero on its feet at `at`, at rest.
    void place_hero(Vec3 at) {
        hero->set_position(at);
        // Moving the object does not clear its motion, so speed gained earlier would carry the
        // hero off the new spot.
        hero->get_component<Rigidbody>()->set_velocity({});
    }
    Object* hero = nullptr;
    Object* zone = nullptr;
    MonsterFrogAttack* lurker = nullptr;
};

TEST_F(LurkTest, TheFrogFacesTheHeroAlwaysRushes1Point5sAfterAnEntryStopsOnContactAndRushesAgain) {
    Object& frog = lurker->object();
    // The zone has no reference to the frog in this setup; the alert goes through this shared
    // handle, which the running frog must have set.
    EXPECT_EQ(MonsterFrogAttack::current.get(), lurker);
    // Unalerted, it still turns to the hero wherever it goes.
    place_hero({6, 0, -6});
    frames(2);
    // Hero and frog share z -6 here, so facing the hero means facing along +x.
    EXPECT_GT(frog.forward().x, 0.95f);
    EXPECT_FALSE(lurker->is_attacking());

    // The hero steps into the zone and straight out again: the alert comes all the same.
    place_hero({0, 0, 0});
    // Physics must see the overlap for a few frames to report the entry before the hero leaves
    // again.
    frames(3);
    place_hero({0, 0, 4});
    const Vec3 waiting = frog.position();
    frames(frames_for(1.4f));
    EXPECT_FALSE(lurker->is_attacking());
    EXPECT_EQ(frog.position(), waiting);
    // The checks enclose the 1.5 s delay: 3 + 84 frames after the entry are 1.45 s, and these 12
    // more make 1.65 s.
    frames(frames_for(0.2f));
    EXPECT_TRUE(lurker->is_attacking());
    EXPECT_TRUE(frog.get_component<Animator>()->get_bool("walk"));

    // 0.2 units a frame until it touches the hero; then it stops where it is.
    const float start_gap = distance(frog.position(), hero->position());
    frames(5);
    EXPECT_NEAR(start_gap - distance(frog.position(), hero->position()), 5 * 0.2f, 0.05f);
    // The gap starts near 10 units, so about 50 frames should be enough. The limit of 120 makes a
    // missed contact fail instead of looping forever.
    for (int i = 0; i < 120 && lurker->is_attacking(); ++i) frames(1);
    ASSERT_FALSE(lurker->is_attacking()) << "the frog never touched the hero";
    EXPECT_FALSE(frog.get_component<Animator>()->get_bool("walk"));
    EXPECT_LT(distance(frog.position(), hero->position()), 1.5f);
    const Vec3 stopped = frog.position();
    // The hero moves away but stays outside the zone. A frog still rushing would cover up to 6
    // units in the next 30 frames.
    place_hero({0, 0, 10});
    frames(30);
    EXPECT_LT(distance(frog.position(), stopped), 1e-4f) << "it waits for the next alert";
    EXPECT_GT(frog.forward().z, 0.9f) << "still facing the hero";

    // The next entry alerts it again.
    place_hero({0, 0, 0});
    // 96 frames are 1.6 s, which leaves about six frames of rush, roughly 1.2 units. The hero is
    // about 3 units away, so the frog is still attacking when checked.
    frames(frames_for(1.6f));
    EXPECT_TRUE(lurker->is_attacking());
    EXPECT_GT(distance(frog.position(), stopped), 0.1f);
}

TEST_F(LurkTest, TheRushFollowsAJumpingHeroIn3DAndFreezesWithTheTimeScale) {
    // Called directly, the rush begins at once, without the zone and its delay.
    lurker->GetTargetAndAttack();
    Object& frog = lurker->object();
    // The hero in mid-air, held there.
    auto* body = hero->get_component<Rigidbody>();
    body->set_use_gravity(false);
    place_hero({0, 4, 4});
    frames(10);
    // Ten frames cover 2 units along the line to the hero, which climbs 3.65 over 10 units of z.
    // That lifts the frog by nearly 0.7, where a rush along the floor would not rise at all.
    EXPECT_GT(frog.position().y, 0.35f + 0.5f);
    const Vec3 at = frog.position();
    engine.time.time_scale = 0;
    frames(20);
    EXPECT_EQ(frog.position(), at);
}

TEST_F(LurkTest, AZoneWithoutALurkingFrogOnlyWatches) {
    lurker->object().set_active(false);
    // The zone looks for its frog through this handle, so clearing it leaves nobody to alert. The
    // 2 s that follow outlast the 1.5 s delay, and the zone must report the missing frog once.
    MonsterFrogAttack::current.reset();
    place_hero({0, 0, 0});
    frames(frames_for(2));
    EXPECT_EQ(log.count("no lurking frog to alert"), 1) << log.all();
}

// --- penguins -------------------------------------------------------------------------

TEST_F(EnemyTest, APenguinWalksAtItsSpeedInUnitsPerSecondFacingItsWaypoint) {
    Object* penguin = marker("Penguin", {0, 0, 0});
    auto* p = penguin->add_component<PinguinController>();
    p->speed = 3;
    // Far enough away that the penguin cannot arrive and choose a new heading during the
    // measurement.
    p->trans = {marker("Far", {0, 0, -100})};
    frames(1);
    const Vec3 from = penguin->position();
    // 30 frames of 1/120 s last 0.25 s, so speed 3 gives 0.75 units. Unlike the patrol frogs, the
    // penguin scales its step by the frame time.
    frames(frames_for(0.5f), 1.0f / 120);  // the frame rate does not matter
    EXPECT_NEAR(distance(from, penguin->position()), 3 * 0.5f * 0.5f, 0.01f);
    EXPECT_LT(penguin->forward().z, -0.99f) << "it faces where it goes";
    engine.time.time_scale = 0;
    const Vec3 paused = penguin->position();
    frames(30);
    EXPECT_EQ(penguin->position(), paused);
}

TEST_F(EnemyTest, PenguinWaypointChoicesFollowTheGenerator) {
    engine.random.seed(11);
    // A second generator with the same seed predicts the draws. Any other use of the engine's
    // generator during the test would shift the two sequences apart.
    Random expected(11);
    Object* penguin = marker("Penguin", {0, 0, 0});
    auto* p = penguin->add_component<PinguinController>();
    p->speed = 4;
    p->trans = {marker("WP0", {0, 0, 0}), marker("WP1", {4, 0, 0}), marker("WP2", {0, 0, 4})};
    // Every arrival draws one number: record the heading after each draw.
    std::vector<int> seen, want;
    for (int i = 0; i < frames_for(20); ++i) {
        const int heading = p->heading();
        // Heading and distance are read before the frame runs, because the frame replaces the
        // heading on arrival. Arrival means closer than 1 unit.
        const bool arriving = distance(penguin->position(), p->trans[heading]->position()) < 1.0f;
        frames(1);
        if (arriving) {
            seen.push_back(p->heading());
            // Three waypoints need the indices 0 to 2, so the upper bound is exclusive. The same
            // waypoint may be drawn again, and that counts as another arrival.
            want.push_back(expected.range(0, 3));
        }
    }
    // Two empty lists would compare equal, so the test insists on some arrivals first.
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen, want);
}

// The single waypoint is 2 units away and is reached in 1 s at speed 2. The penguin must end on
// the point itself, not stop at the 1-unit arrival distance, and its draw can only give index 0.
TEST_F(EnemyTest, APenguinWithOneWaypointStandsOnItAndOneWithoutWaypointsStandsStill) {
    Object* one = marker("PenguinOne", {2, 0, 0});
    auto* p1 = one->add_component<PinguinController>();
    p1->speed = 2;
    p1->trans = {marker("Spot", {0, 0, 0})};
    Object* none = marker("PenguinNone", {5, 0, 5});
    none->add_component<PinguinController>()->speed = 2;
    frames(frames_for(3));
    EXPECT_LT(distance(one->position(), {0, 0, 0}), 1e-4f);
    EXPECT_EQ(p1->heading(), 0);
    EXPECT_EQ(none->position(), (Vec3{5, 0, 5}));
    EXPECT_EQ(log.count("trans has no waypoint"), 1) << log.all();
}

// --- vanishing monsters ---------------------------------------------------------------

class VanishMonsterTest : public EnemyTest {
protected:
    // The cycle sits on its own object, so switching the monster off leaves the component that
    // brings it back active. The lists run in parallel: entry 0 of each belongs to
    // controlObject[0].
    void SetUp() override {
        holder = marker("Vanishing", {0, 0, 0});
        monster = marker("Monster", {0, 0, 0});
        warning = monster->add_component<Animator>();
        cycle = holder->add_component<ObjectShowHideMonster>();
        cycle->controlObject = {monster};
        cycle->timeHide = {1};
        cycle->timeShow = {3};
        cycle->cubeAnim = {warning};
        frames(1);
    }
    Object* holder = nullptr;
    Object* monster = nullptr;
    Animator* warning = nullptr;
    ObjectShowHideMonster* cycle = nullptr;
};

TEST_F(VanishMonsterTest, NothingVanishesUntilStartShowThenA1Plus2Plus3sCycleRepeats) {
    EXPECT_EQ(ObjectShowHideMonster::current.get(), cycle);
    // Longer than a whole 6 s cycle, so a timer that started by itself would have shown.
    frames(frames_for(10));
    EXPECT_TRUE(monster->active_self());
    EXPECT_TRUE(warning->enabled());  // untouched until the timer runs
    cycle->StartShow();
    frames(1);  // the cycle starts: the warning animator goes off
    struct Phase {
        float at;  // seconds after the cycle began
        bool shown;
        bool warning;
    };
    // Within each 6 s cycle the warning is on from 1 s, the monster is hidden from 3 s, and both
    // are reset at 6 s. The later rows repeat this: 9.1 is 6 + 3.1, and 12.2 lies just after the
    // second reset.
    const Phase phases[] = {{0.5f, true, false}, {1.5f, true, true},  {2.9f, true, true},  {3.1f, false, true},
                            {5.9f, false, true}, {6.1f, true, false}, {6.5f, true, false}, {7.5f, true, true},
                            {9.1f, false, true}, {12.2f, true, false}};
    float now = 0;
    for (const Phase& p : phases) {
        // The times count from the start of the cycle, so only the difference is run; the rows
        // must be in ascending order.
        frames(frames_for(p.at - now));
        now = p.at;
        EXPECT_EQ(monster->active_self(), p.shown) << "at " << p.at << " s";
        EXPECT_EQ(warning->enabled(), p.warning) << "at " << p.at << " s";
    }
}

TEST_F(VanishMonsterTest, ASecondStartShowDoesNotDoubleARunningCycleAndValidationFalseLetsItEnd) {
    cycle->StartShow();
    frames(frames_for(1.5f));
    cycle->StartShow();  // mid-warning
    frames(frames_for(2));
    EXPECT_FALSE(monster->active_self());
    // This is 6.5 s after the first call. A second cycle started at 1.5 s would keep the monster
    // hidden from 4.5 to 7.5 s and fail the next check.
    frames(frames_for(3));
    EXPECT_TRUE(monster->active_self());  // back at 6 s, one cycle only
    EXPECT_FALSE(warning->enabled());
    frames(frames_for(1.5f));
    EXPECT_TRUE(warning->enabled()) << "the second cycle runs on its own time";
    // Cleared at 8 s, in the second cycle's warning. That cycle still hides the monster at 9 s and
    // brings it back at 12 s, before the check at 14 s.
    cycle->validation = false;
    frames(frames_for(6));  // the running cycle ends; none follows
    EXPECT_TRUE(monster->active_self());
    // The finished cycle is marked for a restart, but with validation false no new one begins.
    EXPECT_TRUE(cycle->restart_marked(0));
    frames(frames_for(4));
    EXPECT_TRUE(monster->active_self());
    EXPECT_FALSE(warning->enabled());
}

TEST_F(EnemyTest, VanishListsShorterThanTheObjectsAreLoggedByFieldAndNothingVanishes) {
    struct Case {
        const char* field;
        std::vector<float> hide, show;
        int animators;
    };
    // Two objects need two entries in each list, and each case shortens exactly one of them. That
    // must hold back both objects, even A, which has its entry.
    const Case cases[] = {{"timeHide", {1}, {1, 1}, 2}, {"timeShow", {1, 1}, {}, 2}, {"cubeAnim", {1, 1}, {1, 1}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Holders from earlier cases stay in the scene, so the log is emptied to count this case's
        // message alone.
        log.clear();
        Object* holder = marker(std::string("Holder_") + c.field, {});
        Object* a = marker("A", {});
        Object* b = marker("B", {});
        auto* cycle = holder->add_component<ObjectShowHideMonster>();
        cycle->controlObject = {a, b};
        cycle->timeHide = c.hide;
        cycle->timeShow = c.show;
        if (c.animators > 0) cycle->cubeAnim.push_back(a->add_component<Animator>());
        if (c.animators > 1) cycle->cubeAnim.push_back(b->add_component<Animator>());
        frames(1);
        cycle->StartShow();
        frames(frames_for(8));
        EXPECT_TRUE(a->active_self());
        EXPECT_TRUE(b->active_self());
        EXPECT_EQ(log.count(std::string(c.field) + " has "), 1) << log.all();
        EXPECT_EQ(log.count(holder->name), 1) << log.all();
    }
}

// --- the spawner -------------------------------------------------------------------------

TEST_F(EnemyTest, TheSpawnerPlaces25CopiesAtTheirSpotsAndHeadingsKeepingTheTilt) {
    Object* holder = marker("Templates", {0, 0, 0});
    Object* monster = scene->create("Monster", holder);
    monster->set_position({3, 1, 2});
    // The tilt of 10 degrees must survive in the copies, while the yaw of 40 is replaced by each
    // row's own.
    monster->set_euler_angles({10, 40, 0});
    monster->tag = names::tag::monster;
    // The parent's offset of 5 in x shows that the spots are world positions; if they were taken
    // as local ones, each copy would be 5 units off.
    Object* army = marker("Army", {5, 0, 0});
    auto* spawner = marker("Spawner", {})->add_component<SpawnMonster>();
    spawner->monsterTransform = holder;
    spawner->parrent = army;
    frames(1);
    ASSERT_EQ(army->child_count(), 25u);
    EXPECT_EQ(holder->child_count(), 1u);
    EXPECT_EQ(monster->position(), (Vec3{3, 1, 2}));
    struct Row {
        int row;
        Vec3 at;
        float yaw;
    };
    const Row rows[] = {{1, {-0.52f, 2.8f, -41.05f}, 180}, {2, {-14, 3.8f, -72.6f}, -165},
                        {6, {-9.46f, 4, -49.41f}, 190},    {11, {0.88f, 3, -70.05f}, 180},
                        {12, {0.88f, 2.8f, -70.05f}, 180}, {25, {2, 2.8f, -60.8f}, 170}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        // Rows count from 1 and children from 0, so this relies on the copies being added in row
        // order.
        Object* copy = army->child(r.row - 1);
        EXPECT_EQ(copy->name, "Monster");
        EXPECT_EQ(copy->tag, names::tag::monster);
        EXPECT_LT(distance(copy->position(), r.at), 1e-4f);
        // Directions are compared instead of angles because a yaw of 190 may come back as -170,
        // which is the same heading.
        const Vec3 want = Quat::euler({10, r.yaw, 0}) * Vec3::forward();
        EXPECT_LT(distance(copy->forward(), want), 1e-3f);
    }
}

TEST_F(EnemyTest, ASpawnerWithoutATemplateChildCopiesNothingAndSaysSo) {
    Object* holder = marker("EmptyTemplates", {});
    auto* spawner = marker("Spawner", {})->add_component<SpawnMonster>();
    spawner->monsterTransform = holder;
    // The holder doubles as the parent for copies, so a stray copy would appear in its child
    // count.
    spawner->parrent = holder;
    frames(2);
    EXPECT_EQ(holder->child_count(), 0u);
    EXPECT_EQ(log.count("has no child to copy"), 1) << log.all();
}

}  // namespace
}  // namespace tamburo::test
