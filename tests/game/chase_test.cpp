// The chase stage's hero and wolf: what the chase hero does differently from
// the ordinary hero, the wolf's walk and run, its halts, its sound, and what
// the stage controller does with it on a death, a continue and a won stage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "game/enemies/wolf_controller.h"
#include "game/loot/barrel_check_point.h"
#include "game/names.h"
#include "game/player/player_full_controller_run.h"
#include "hero_stage.h"

namespace tamburo::test {
namespace {

namespace tag = names::tag;
namespace param = names::param;

// Fixture for the chase hero and wolf tests. The base fixture supplies the stage, the store and
// the shared hero parts (hero, player, animator, sounds), and this class adds the typed chaser
// pointer and the wolf builder. Only spawn_chaser() sets chaser, so a test that spawns the
// ordinary hero must use player or hero instead.
class ChaseStageTest : public HeroStageTest {
protected:
    const char* stage_name() const override { return "Game_7"; }
    void SetUp() override {
        // The flags below are written through stage.control, so the base set-up has to come first.
        HeroStageTest::SetUp();
        // As the chase stage's scene sets its stage controller.
        stage.control->continueRestoresBarrels = true;
        // With this flag a continue moves the wolves to new places near the respawn point. The
        // continue test near the end of the file depends on it.
        stage.control->continueSendsEnemiesBack = true;
    }

    // Goes through the base fixture's spawn_hero, so hero, player and animator also refer to the
    // chase hero afterwards.
    PlayerFullControllerRun* spawn_chaser(Vec3 at = {0, 0, 0}) {
        chaser = spawn_hero<PlayerFullControllerRun>(at);
        return chaser;
    }

    // A wolf as the stage has it: a solid box tagged "monster", a kinematic
    // body, the wolf's animator graph and a sound, running at `target`.
    WolfController* spawn_wolf(const std::string& name, Vec3 at, Object* target) {
        Object* o = stage.scene->create(name);
        o->tag = tag::monster;
        o->set_position(at);
        auto* box = o->add_component<BoxCollider>();
        box->size = {0.6f, 0.8f, 1.3f};
        box->center = {0, 0.45f, 0};
        auto* body = o->add_component<Rigidbody>();
        body->is_kinematic = true;
        body->use_gravity = false;
        // Called after both flags are written, so the body is told about the final pair of values.
        body->settings_changed();
        o->add_component<Animator>()->controller = "wolf";
        auto* sound = o->add_component<AudioSource>();
        sound->clip = make_clip("howl", 10);
        // A looping clip does not end by itself, so a test that finds the sound silent knows that
        // something stopped it.
        sound->set_loop(true);
        auto* wolf = o->add_component<WolfController>();
        // May be null: the missing-target test passes nullptr and expects a log line, not a crash.
        wolf->targetPlayer = target;
        wolf->audioSource = sound;
        return wolf;
    }

    static AudioSource* sound(const WolfController* w) { return w->audioSource.get(); }
    // Name of the animator's current state. The tests compare it with "idle", "walk" and "run",
    // which shows what the wolf displays and not just what its flags say.
    static std::string state(const WolfController* w) { return w->object().get_component<Animator>()->state(); }

    PlayerFullControllerRun* chaser = nullptr;
};

// --- the chase hero ----------------------------------------------------------------------

TEST_F(ChaseStageTest, TheCameraSitsHigherAndFartherBackLookingAboveTheHero) {
    spawn_chaser({2, 0, 5});
    settle();
    // A diagonal push of full length (0.36 + 0.64 = 1), so the camera is checked on a hero that is
    // running off-axis.
    joystick->set_input({0.6f, 0.8f});
    frames(10);

    // The hero runs towards -z when the stick is pushed forward, so +7 in z is behind it. The
    // camera sits 5 up and looks at a point 2 above the hero.
    expect_camera_on_hero({0, 5, 7}, {0, 2, 0});
}

TEST_F(ChaseStageTest, EveryAttackPressIsAccepted) {
    spawn_chaser();
    settle();
    chaser->Attack();
    frames(1);
    ASSERT_TRUE(animator->get_bool(param::attack));
    ASSERT_TRUE(attackSFX->is_playing());

    run_for(0.5f);  // the ordinary hero refuses presses for 1.5 s
    // Silences the first attack, so a playing sound below can only come from the second press.
    attackSFX->stop();
    chaser->Attack();
    frames(1);
    EXPECT_TRUE(attackSFX->is_playing()) << "a second press within 1.5 s is an attack too";
}

// Walked off a ledge, the player presses attack and then jump in the air.
TEST_F(ChaseStageTest, AJumpWhileAnAttackWaitsRisesSilentlyAndTheAttackComesOnLanding) {
    spawn_chaser({0, 1.5f, 0});
    frames(3);
    // No frame runs between the two presses, so the attack is still waiting when the jump arrives.
    chaser->Attack();
    chaser->Jump();
    // Read before the next frame, while gravity has not yet changed the speed the jump set.
    EXPECT_FLOAT_EQ(velocity().y, chaser->JumpForce);
    EXPECT_FALSE(jumpSFX->is_playing());
    EXPECT_FALSE(animator->get_bool(param::boolJump));
    EXPECT_FALSE(animator->get_trigger(param::jump));
    frames(2);
    EXPECT_FALSE(animator->get_bool(param::attack)) << "no attack in the air";

    run_for(1.2f);
    // An assertion that ends the test, since the checks below mean nothing unless the hero is back
    // on the floor.
    ASSERT_LT(hero->position().y, 0.05f);
    EXPECT_TRUE(animator->get_bool(param::attack));
    EXPECT_TRUE(attackSFX->is_playing());
    // The silent jump opened no roll window: a press on landing is a first jump.
    chaser->Jump();
    // The bounce table below gives a first jump and a roll jump different speeds, so the exact
    // JumpForce also tells which of the two this was.
    EXPECT_FLOAT_EQ(velocity().y, chaser->JumpForce);
    EXPECT_TRUE(jumpSFX->is_playing());
}

TEST_F(ChaseStageTest, AJumpWithNoAttackWaitingIsTheOrdinaryFirstJump) {
    spawn_chaser();
    settle();
    chaser->Jump();
    EXPECT_FLOAT_EQ(velocity().y, chaser->JumpForce);
    EXPECT_TRUE(jumpSFX->is_playing());
    EXPECT_TRUE(animator->get_bool(param::boolJump));
}

struct ChaseContactCase {
    const char* name;
    const char* tag;
    // Picks the message sent to the hero: a particle collision for enemy magic, a solid contact
    // for the other rows.
    bool by_particles;
    bool kills;
};

class ChaseContactTest : public ChaseStageTest, public ::testing::WithParamInterface<ChaseContactCase> {};

TEST_P(ChaseContactTest, OnlyMonstersAndBossesKillTheChaseHero) {
    const ChaseContactCase& c = GetParam();
    spawn_chaser();
    settle();
    // The stick is held forward so that a harmless contact has something to interrupt. A hero that
    // was knocked back or stopped would fail the speed check below.
    joystick->set_input({0, 1});
    Object* other = thing("Other", c.tag);
    if (c.by_particles)
        hero->send_particle_collision(*other);
    else
        hero->send_collision_enter({other, nullptr, {}, {}});
    frames(2);
    EXPECT_EQ(dead(), c.kills);
    // The hero starts with 3 lives. A killing contact takes exactly one, even though two frames
    // pass after it.
    EXPECT_EQ(lives(), c.kills ? 2 : 3);
    if (!c.kills) {
        EXPECT_FALSE(chaser->fallWall) << "the stick still runs the hero";
        EXPECT_NEAR(velocity().z, -3, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Contacts, ChaseContactTest,
                         ::testing::Values(ChaseContactCase{"Trap", tag::trap, false, false},
                                           ChaseContactCase{"EnemyMagic", tag::particleMagic, true, false},
                                           ChaseContactCase{"Monster", tag::monster, false, true},
                                           ChaseContactCase{"Monster1", tag::monster1, false, true},
                                           ChaseContactCase{"Monster2", tag::monster2, false, true},
                                           ChaseContactCase{"BossFrog", tag::boss_frog, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ordinary hero always bounces off a bounce barrel with a first jump; the
// chase hero bounces only when a jump is possible: within the window of a
// first jump the bounce is a roll jump, and after a roll jump there is none.
struct BounceCase {
    const char* name;
    bool chase;
    int jumps_before;  // jump presses before the bounce: 0 standing, 1 a first jump, 2 and a roll jump
    float rise;        // upward speed after the bounce; 0: the bounce changes nothing
};

class ChaseBounceTest : public ChaseStageTest, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(ChaseBounceTest, ABounceBarrelThrowsTheChaseHeroOnlyWhenAJumpIsPossible) {
    const BounceCase& c = GetParam();
    // The ordinary hero serves as the comparison. In that case chaser stays null, which is why the
    // jumps below go through player.
    if (c.chase)
        spawn_chaser();
    else
        spawn_hero();
    settle();
    for (int i = 0; i < c.jumps_before; ++i) {
        player->Jump();
        frames(6);  // took off; the ground ray saw the floor in the first frames
    }
    // Taken after the jumps and right before the contact, with no frame in between. The row whose
    // rise is 0 can therefore demand the very same speed afterwards, for instance a roll jump
    // already slowed by gravity.
    const float before = velocity().y;
    hero->send_collision_enter({thing("Bounce", tag::barrel_01), nullptr, {}, {}});
    EXPECT_FLOAT_EQ(velocity().y, c.rise > 0 ? c.rise : before);
}

// The first and last rows both bounce after a roll jump: the ordinary hero is thrown up at 3,
// while the chase hero keeps the speed it had. The 5 in the third row is the roll jump's speed.
INSTANTIATE_TEST_SUITE_P(Bounces, ChaseBounceTest,
                         ::testing::Values(BounceCase{"OrdinaryAfterARoll", false, 2, 3},
                                           BounceCase{"ChaseStanding", true, 0, 3},
                                           BounceCase{"ChaseAfterAFirstJump", true, 1, 5},
                                           BounceCase{"ChaseAfterARoll", true, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the wolf --------------------------------------------------------------------------

// Fixed steps per frame: 0.04 walking, 0.09 running after 4 s, whatever the frame time.
struct FrameRateCase {
    const char* name;
    float dt;
    float walk;  // units covered in one second of walking
    float run;   // units covered in one second of running
};

class WolfFrameRateTest : public ChaseStageTest, public ::testing::WithParamInterface<FrameRateCase> {};

// Positions are compared over whole seconds of frames, so the expected distance is the step times
// the frame rate. The wolf moves towards -z, so the earlier z minus the later one is the distance
// covered.
TEST_P(WolfFrameRateTest, TheWolfWalksThenRunsAFixedStepEveryFrame) {
    const FrameRateCase& c = GetParam();
    // The 30 units between them are more than the wolf covers. At 60 frames a second it walks
    // about 9.6 in 4 s and then runs 5.4 in each of the next two, about 20.4 in all, so no catch
    // disturbs the measurement.
    spawn_chaser({0, 0, -15});
    WolfController* wolf = spawn_wolf("wolf_02", {0, 0, 15}, hero);
    // Rounded, because 1 / dt in floats can land just under a whole number and a plain cast would
    // then lose a frame.
    const int second = static_cast<int>(std::lround(1 / c.dt));
    frames(10, c.dt);
    EXPECT_TRUE(wolf->playWalk);
    EXPECT_EQ(state(wolf), "walk");
    float z = wolf->object().position().z;
    frames(second, c.dt);
    EXPECT_NEAR(z - wolf->object().position().z, c.walk, 1e-3f);

    // Together with the 10 frames and the one second above this makes 5 * second frames, well past
    // the change from walking to running at 4 s.
    frames(4 * second - 10, c.dt);  // 5 s in: running
    EXPECT_FALSE(wolf->playWalk);
    EXPECT_EQ(state(wolf), "run");
    z = wolf->object().position().z;
    frames(second, c.dt);
    EXPECT_NEAR(z - wolf->object().position().z, c.run, 1e-3f);
    // Straight at the hero, looking at it.
    EXPECT_NEAR(wolf->object().position().x, 0, 1e-4f);
    EXPECT_NEAR(wolf->object().forward().z, -1, 1e-3f);
    EXPECT_FALSE(dead());
}

// 60 * 0.04 = 2.4 and 60 * 0.09 = 5.4. At 30 frames a second both are halved, because the step
// does not grow with the frame time.
INSTANTIATE_TEST_SUITE_P(FrameRates, WolfFrameRateTest,
                         ::testing::Values(FrameRateCase{"Sixty", 1.0f / 60, 2.4f, 5.4f},
                                           FrameRateCase{"Thirty", 1.0f / 30, 1.2f, 2.7f}),
                         [](const auto& info) { return std::string(info.param.name); });

class WolfTimeScaleTest : public ChaseStageTest, public ::testing::WithParamInterface<float> {};

// A scale of 0.5 freezes the wolf just as 0 does; it does not make it walk at half speed.
TEST_P(WolfTimeScaleTest, ThePausedOrSlowedGameFreezesTheWolf) {
    spawn_chaser({0, 0, -15});
    WolfController* wolf = spawn_wolf("wolf_02", {0, 0, 15}, hero);
    run_for(1);
    ASSERT_EQ(state(wolf), "walk");
    const Vec3 at = wolf->object().position();
    engine.time.time_scale = GetParam();
    // Longer than the 3 s of walking still left, so a wait that ignored the time scale would run
    // out here and clear playWalk.
    run_for(5);
    // Exact equality on purpose: even a single small step counts as a failure.
    EXPECT_EQ(wolf->object().position(), at);
    EXPECT_EQ(state(wolf), "walk");
    EXPECT_TRUE(wolf->playWalk) << "the 4 s of walking do not run out while frozen";

    engine.time.time_scale = 1;
    frames(1);
    EXPECT_LT(wolf->object().position().z, at.z);
}

INSTANTIATE_TEST_SUITE_P(Scales, WolfTimeScaleTest, ::testing::Values(0.0f, 0.5f));

// The two ways a wolf is halted. The second one clears isStop, which works the opposite way to how
// it reads: true lets the wolf chase and false holds it still.
struct HaltCase {
    const char* name;
    bool hero_dead;  // else the stage controller halted it
};

class WolfHaltTest : public ChaseStageTest, public ::testing::WithParamInterface<HaltCase> {};

TEST_P(WolfHaltTest, AHaltedWolfStandsIdleAndSilent) {
    spawn_chaser({0, 0, -15});
    WolfController* wolf = spawn_wolf("wolf_02", {0, 0, 15}, hero);
    run_for(1);
    // There is no sound zone in this test, so the howl is started by hand to give the halt
    // something to silence.
    sound(wolf)->play();
    if (GetParam().hero_dead) {
        animator->set_bool(param::dead, true);
        PlayerFullControllerRun::current->MarkDead();
    } else
        wolf->isStop = false;
    // The halt gets one frame to take effect before the resting position is recorded.
    frames(1);
    const Vec3 at = wolf->object().position();
    run_for(1);
    EXPECT_EQ(wolf->object().position(), at);
    EXPECT_EQ(state(wolf), "idle");
    EXPECT_FALSE(sound(wolf)->is_playing());
}

INSTANTIATE_TEST_SUITE_P(Halts, WolfHaltTest, ::testing::Values(HaltCase{"HeroDead", true}, HaltCase{"Halted", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The wolf's kinematic body meets the zone as code moves it.
struct SoundCase {
    const char* name;
    // The wolf object's name, which decides whether the zone starts its howl.
    const char* wolf;
    bool plays;
};

class WolfSoundTest : public ChaseStageTest, public ::testing::WithParamInterface<SoundCase> {};

// The wolf starts at z = 7 and walks 0.04 a frame, and its box reaches 0.65 ahead of its centre.
// It therefore meets the zone's near face at z = 4.25 after about 53 frames, well after the first
// 5 and before the 1.5 s are over.
TEST_P(WolfSoundTest, ASoundZoneStartsOnlyTheHowlOfWolf02AtTheVolumeOfThatMoment) {
    const SoundCase& c = GetParam();
    spawn_chaser({0, 0, -15});
    box("SoundZone", {0, 1, 4}, {10, 4, 0.5f}, tag::SoundActive, /*trigger*/ true);
    WolfController* wolf = spawn_wolf(c.wolf, {0, 0, 7}, hero);
    store().set_float(names::key::musicVolume, 0.3f);
    frames(5);
    EXPECT_FALSE(sound(wolf)->is_playing()) << "nothing plays before the zone";
    // For any other wolf the sound is already running when it reaches the zone, and the check
    // below expects silence: the zone does not merely fail to start it, the sound has to be
    // stopped.
    if (!c.plays) sound(wolf)->play();

    run_for(1.5f);  // through the zone
    // Raised only after the howl has begun. The volume must stay at 0.3, so it is taken once at
    // the start and does not follow the setting.
    store().set_float(names::key::musicVolume, 0.9f);
    frames(2);
    EXPECT_EQ(sound(wolf)->is_playing(), c.plays);
    if (c.plays) {
        EXPECT_FLOAT_EQ(sound(wolf)->volume(), 0.3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Wolves, WolfSoundTest,
                         ::testing::Values(SoundCase{"Wolf02", "wolf_02", true},
                                           SoundCase{"AnyOther", "wolf_01", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChaseStageTest, TheWolfGoesStraightThroughAWallAndUpAfterAJumpingHero) {
    spawn_chaser({0, 0, -4});
    box("Wall", {0, 1, 0}, {6, 2, 0.5f}, tag::wall);
    WolfController* wolf = spawn_wolf("wolf_02", {0, 0, 4}, hero);
    // From z = 4 this brings the wolf to about -1.3, beyond the wall's far face at -0.25 but still
    // short of the hero at -4.
    run_for(2.2f);  // 5.3 walked
    EXPECT_LT(wolf->object().position().z, -0.8f) << "through the wall";
    EXPECT_NEAR(wolf->object().position().y, 0, 0.01f);
    chaser->Jump();
    frames(10);
    // The step points at the hero in three dimensions, so a hero in the air lifts the wolf off the
    // floor.
    EXPECT_GT(wolf->object().position().y, 0.02f) << "up after the hero";
    EXPECT_GT(wolf->object().forward().y, 0.05f) << "looking up at it";
}

TEST_F(ChaseStageTest, TheWolfCatchingTheHeroCostsOneLifeAndHaltsIt) {
    spawn_chaser();
    WolfController* wolf = spawn_wolf("wolf_02", {0, 0, 3}, hero);
    settle();
    // Stops on the frame of the death, with 3 s as a limit. Walking at 2.4 a second, the wolf
    // needs only about one second to touch the hero.
    for (int i = 0; i < frames_for(3) && !dead(); ++i) frames(1);
    ASSERT_TRUE(dead()) << "the wolf ran into the hero: a solid contact with a \"monster\"";
    EXPECT_EQ(lives(), 2);
    EXPECT_TRUE(stage.gameControlPanel->active_self());
    // The death clears isStop, and that is what holds the wolf still from here on.
    EXPECT_FALSE(wolf->isStop);
    run_for(1);
    EXPECT_EQ(lives(), 2) << "one catch, one life";
    EXPECT_EQ(state(wolf), "idle");
}

TEST_F(ChaseStageTest, BelowFiveTheWolfIsGone) {
    // The hero is not the target here. It is spawned because a wolf in a stage without a chase
    // hero stays idle, and it stands far enough away not to be touched.
    spawn_chaser({0, 0, -15});
    Object* deep = thing("Deep", "Untagged");
    deep->set_position({0, -30, 0});
    // The wolf starts straight above its target, so the whole step goes downwards and the depth is
    // simply 0.04 times the number of frames.
    WolfController* wolf = spawn_wolf("wolf_02", {0, 0, 0}, deep);
    sound(wolf)->play();
    frames(120);  // 4.8 down
    ASSERT_TRUE(wolf->object().active_self());
    // Ten more walking steps bring the wolf to about -5.2, just past the limit of -5.
    frames(10);
    EXPECT_FALSE(wolf->object().active_self());
    EXPECT_FALSE(sound(wolf)->is_playing());
}

struct MissingCase {
    const char* name;
    bool target;      // targetPlayer is set
    bool chase_hero;  // the stage's hero is the chase hero
    const char* says;
};

class WolfMissingTest : public ChaseStageTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(WolfMissingTest, AWolfWithNothingToChaseIsLoggedOnceAndStaysIdle) {
    const MissingCase& c = GetParam();
    if (c.chase_hero)
        spawn_chaser({0, 0, -15});
    else
        spawn_hero({0, 0, -15});
    WolfController* wolf = spawn_wolf("wolf_02", {0, 0, 5}, c.target ? hero : nullptr);
    // Many frames pass here, so a count of exactly 1 below shows that the message is not repeated
    // every frame.
    run_for(2);
    EXPECT_EQ(wolf->object().position(), Vec3(0, 0, 5));
    EXPECT_EQ(state(wolf), "idle");
    EXPECT_EQ(log.count(c.says), 1) << log.all();
}

// Each row removes just one of the two things a wolf needs, so each message is tied to its own
// cause.
INSTANTIATE_TEST_SUITE_P(Missing, WolfMissingTest,
                         ::testing::Values(MissingCase{"NoTarget", false, true, "targetPlayer is not set"},
                                           MissingCase{"NoChaseHero", true, false, "the stage has no chase hero"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the stage controller and the wolves --------------------------------------------------

TEST_F(ChaseStageTest, ContinueRestoresTheBarrelsAndPutsTheWolvesBehindTheRespawnPointWalking) {
    Scene& s = *stage.scene;
    Object* parent = thing("Barrels", tag::BarrelParent);
    Object* broken = thing("Barrel1", tag::barrel);
    broken->set_parent(parent);
    thing("Barrel2", tag::barrel)->set_parent(parent);
    Object* checkpoint = s.create("CheckPoint");
    auto* cp = checkpoint->add_component<BarrelCheckPoint>();
    for (int i = 0; i < 5; ++i) cp->barrelControl.emplace_back(s.create("Point" + std::to_string(i), checkpoint));
    // Only the point at index 4 is moved away from the others, and it is where the respawn is
    // expected for the saved checkpoint 1.
    cp->barrelControl[4]->set_position({0, 0.05f, -10});
    store().set_int(names::key::checkpoint, 1);

    spawn_chaser({0, 0, 5});
    // The wolves start 12 and 13 units behind the hero at z = 5, the second one also 3 to the
    // side. The checks after the continue expect the same offsets from the respawn point.
    WolfController* howler = spawn_wolf("wolf_02", {0, 0, 17}, hero);
    WolfController* silent = spawn_wolf("wolf_01", {-3, 0, 18}, hero);
    run_for(2);
    broken->set_active(false);
    // A separate monster kills the hero, so the wolves are still on their way and have walked only
    // about 4.8 units.
    hero->send_collision_enter({thing("Frog", tag::monster), nullptr, {}, {}});
    ASSERT_TRUE(dead());
    run_for(1);  // 3 s in; the first run would start at 4 s
    ASSERT_FALSE(WolfController::current->isStop);

    stage.control->Continue();
    EXPECT_TRUE(broken->active_self());
    EXPECT_FALSE(dead());
    // Continue sets isStop again, which lets the wolves resume the chase.
    EXPECT_TRUE(WolfController::current->isStop);
    EXPECT_TRUE(howler->playWalk);
    const Vec3 respawn{0, 0.05f, -10};
    // Checked before any frame runs, because the first step would already move the wolves off
    // these spots. With the respawn at z = -10 the howler stands at z = 2 and the other wolf at z
    // = 3.
    EXPECT_LT(distance(howler->object().position(), respawn + Vec3{0, 0, 12}), 1e-3f);
    EXPECT_LT(distance(silent->object().position(), respawn + Vec3{-3, 0, 13}), 1e-3f);

    frames(2);
    EXPECT_EQ(state(howler), "walk");
    const Vec3 from = howler->object().position();
    frames(1);
    EXPECT_NEAR(distance(howler->object().position(), from), WolfController::kWalkStep, 1e-4f);
    // A countdown left over from before the continue would have ended by now, so playWalk still
    // being true shows that the walk was started afresh.
    run_for(2);  // past the 4 s of the scene's start: still walking
    EXPECT_TRUE(howler->playWalk);
    EXPECT_TRUE(silent->playWalk);
    run_for(2.1f);  // 4 s after the continue
    EXPECT_FALSE(howler->playWalk);
}

TEST_F(ChaseStageTest, AWonStageHaltsEveryWolf) {
    spawn_chaser({0, 0, -15});
    WolfController* howler = spawn_wolf("wolf_02", {0, 0, 15}, hero);
    // A second wolf is needed because WolfController::current refers to a single one. Halting only
    // that one would leave the other moving and fail the test.
    WolfController* silent = spawn_wolf("wolf_01", {3, 0, 15}, hero);
    run_for(1);
    stage.control->Finished();
    // One frame for the halt to take hold, after which both positions must stay exactly the same
    // for a second.
    frames(1);
    const Vec3 a = howler->object().position(), b = silent->object().position();
    run_for(1);
    EXPECT_FALSE(howler->isStop);
    EXPECT_FALSE(silent->isStop);
    EXPECT_EQ(howler->object().position(), a);
    EXPECT_EQ(silent->object().position(), b);
}

}  // namespace
}  // namespace tamburo::test
