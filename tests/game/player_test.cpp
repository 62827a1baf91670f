// The hero of the ordinary stages: running, camera, jumps, attacks and what
// the hero's contacts do, on small stages built by hand around a wired stage
// controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/scene/camera.h"
#include "engine/ui/widgets.h"
#include "game/names.h"
#include "game/player/player_full_controller.h"
#include "game/text/dialog_control.h"
#include "hero_stage.h"

namespace tamburo::test {
namespace {

namespace tag = names::tag;
namespace param = names::param;

// A dialog box that only remembers which dialog ran last: enough for the finish rule.
class RememberedDialog : public DialogControl {
    TAMBURO_COMPONENT(RememberedDialog)
};

// --- running and the camera -----------------------------------------------------------

struct StickCase {
    Vec2 stick;
    Vec3 velocity;  // horizontal velocity it gives at once
    float speed;    // the animator's "speed" while standing
};

class PlayerStickTest : public HeroStageTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(PlayerStickTest, TheStickRunsTheHeroRelativeToTheCameraAndFacesItWhereItRuns) {
    const StickCase& c = GetParam();
    spawn_hero();
    settle();
    joystick->set_input(c.stick);
    frames(20);

    Vec3 v = velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-3f);
    EXPECT_FLOAT_EQ(animator->get_float(param::speed), c.speed);
    Vec3 travel = Vec3{v.x, 0, v.z}.normalized();
    if (travel.sqr_length() > 0) {
        Vec3 facing = hero->forward();
        EXPECT_NEAR(facing.x, travel.x, 1e-3f);
        EXPECT_NEAR(facing.z, travel.z, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Sticks, PlayerStickTest,
                         ::testing::Values(StickCase{{0, 1}, {0, 0, -3}, 1},            // up: away from the camera
                                           StickCase{{1, 0}, {-3, 0, 0}, 1},            // right on screen
                                           StickCase{{-1, 0}, {3, 0, 0}, 1},            // left on screen
                                           StickCase{{0, -0.5f}, {0, 0, 1.5f}, 0.5f},   // half back: a walk
                                           StickCase{{0.05f, 0}, {-0.15f, 0, 0}, 0}));  // a touch: idle

TEST_F(HeroStageTest, StickUpRunsAwayFromTheCameraAtThreeUnitsPerSecond) {
    spawn_hero();
    settle();
    const Vec3 from = hero->position();
    joystick->set_input({0, 1});
    run_for(1);

    EXPECT_NEAR(hero->position().z - from.z, -3, 0.1f);
    EXPECT_NEAR(hero->position().x, from.x, 1e-3f);
    EXPECT_GT(camera->position().z, hero->position().z);
}

TEST_F(HeroStageTest, TheRunSpeedIsTheHerosOwnSetting) {
    spawn_hero();
    player->RunSpeed = 5;
    settle();
    const Vec3 from = hero->position();
    joystick->set_input({0, 1});
    run_for(1);
    EXPECT_NEAR(hero->position().z - from.z, -5, 0.1f);
}

TEST_F(HeroStageTest, ReleasingTheStickStopsAtOnceAndTurnsTheHeroAwayFromTheCamera) {
    spawn_hero();
    settle();
    joystick->set_input({1, 0.3f});
    frames(20);
    ASSERT_GT(std::abs(velocity().x), 2.0f);

    joystick->OnPointerUp();
    frames(1);
    EXPECT_EQ(velocity().x, 0.0f);
    EXPECT_EQ(velocity().z, 0.0f);
    EXPECT_NEAR(hero->euler_angles().y, 180, 1e-3f);
    EXPECT_FLOAT_EQ(animator->get_float(param::speed), 0);
}

TEST_F(HeroStageTest, TheMainCameraSitsBehindAndAboveTheHeroLookingAtIt) {
    spawn_hero({2, 0, 5});
    settle();
    joystick->set_input({0.6f, 0.8f});
    frames(10);

    expect_camera_on_hero({0, 3, 3.5f}, {0, 0.3f, 0});
}

TEST_F(HeroStageTest, WallTakesTheStickAwayButJumpingStillWorks) {
    spawn_hero();
    settle();
    joystick->set_input({0, 1});
    frames(5);
    hero->send_collision_enter({thing("Wall", tag::wall), nullptr, {}, {}});

    EXPECT_EQ(joystick->Direction(), (Vec2{0, 0}));  // the finger is lifted for the player
    joystick->set_input({0, 1});
    frames(3);
    EXPECT_EQ(velocity().z, 0.0f);
    player->Jump();
    EXPECT_FLOAT_EQ(velocity().y, player->JumpForce);
}

// --- jumps -----------------------------------------------------------------------------

TEST_F(HeroStageTest, FirstJumpLeavesTheGroundAtJumpForce) {
    spawn_hero();
    player->JumpForce = 4;
    settle();
    player->Jump();
    EXPECT_FLOAT_EQ(velocity().y, 4);
    EXPECT_TRUE(animator->get_bool(param::boolJump));
    EXPECT_TRUE(jumpSFX->is_playing());
    run_for(0.85f);
    EXPECT_FALSE(animator->get_bool(param::boolJump));
}

TEST_F(HeroStageTest, AfterWalkingOffALedgeAPressIsAFirstJumpAndASecondPressDoesNothing) {
    spawn_hero({0, 3, 0});  // in the air; the last ground contact reset the presses
    frames(5);
    player->Jump();
    EXPECT_FLOAT_EQ(velocity().y, player->JumpForce);
    EXPECT_TRUE(animator->get_bool(param::boolJump));

    frames(5);
    const float vy = velocity().y;
    player->Jump();
    player->Jump();
    EXPECT_EQ(velocity().y, vy);
}

// A first jump lands within its 0.8 s: a press on the ground then is the roll
// jump, which blocks jumping for 1.5 s unless the first jump was a bounce off
// a "barrel_01" barrel.
struct RollCase {
    const char* name;
    float jump_force;
    bool bounce;   // the first jump came from a bounce barrel
    float roll;    // upward speed of the roll jump
    bool blocked;  // a press on the ground 1.2 s after the roll does nothing
};

class PlayerRollTest : public HeroStageTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(PlayerRollTest, RollJumpOnEarlyLanding) {
    const RollCase& c = GetParam();
    spawn_hero();
    player->JumpForce = c.jump_force;
    settle();
    if (c.bounce)
        hero->send_collision_enter({thing("Bounce", tag::barrel_01), nullptr, {}, {}});
    else
        player->Jump();
    ASSERT_FLOAT_EQ(velocity().y, c.jump_force);

    run_for(0.7f);  // landed again, still within 0.8 s of the first jump
    ASSERT_LT(hero->position().y, 0.05f);
    player->Jump();
    EXPECT_FLOAT_EQ(velocity().y, c.roll);

    run_for(1.2f);
    ASSERT_LT(hero->position().y, 0.05f);
    ASSERT_LT(std::abs(velocity().y), 0.5f);
    player->Jump();
    if (c.blocked) {
        EXPECT_LT(std::abs(velocity().y), 0.5f);
        run_for(0.4f);  // 1.6 s after the roll
        player->Jump();
    }
    EXPECT_FLOAT_EQ(velocity().y, c.jump_force);
}

INSTANTIATE_TEST_SUITE_P(Rolls, PlayerRollTest,
                         ::testing::Values(RollCase{"Plain", 3, false, 5, true},
                                           RollCase{"Higher", 3.2f, false, 5.4f, true},
                                           RollCase{"AfterBounce", 3, true, 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- attacks ---------------------------------------------------------------------------

TEST_F(HeroStageTest, AnAttackPressedInTheAirIsPerformedOnLanding) {
    spawn_hero({0, 1.5f, 0});
    frames(3);
    player->Attack();
    frames(5);
    EXPECT_FALSE(animator->get_bool(param::attack));
    EXPECT_FALSE(particles->is_playing());

    run_for(1);
    EXPECT_LT(hero->position().y, 0.05f);
    EXPECT_TRUE(animator->get_bool(param::attack));
    EXPECT_TRUE(particles->is_playing());
    EXPECT_TRUE(attackSFX->is_playing());
}

TEST_F(HeroStageTest, AnAttackLasts1_5sAndASecondPressWithinThemIsIgnored) {
    spawn_hero();
    settle();
    player->Attack();
    frames(1);
    ASSERT_TRUE(animator->get_bool(param::attack));
    ASSERT_TRUE(particles->is_playing());

    run_for(1);
    attackSFX->stop();
    player->Attack();  // refused
    frames(1);
    EXPECT_FALSE(attackSFX->is_playing());
    run_for(0.6f);
    EXPECT_FALSE(animator->get_bool(param::attack));
    EXPECT_FALSE(particles->is_playing());

    player->Attack();
    frames(1);
    EXPECT_TRUE(animator->get_bool(param::attack));
    EXPECT_TRUE(attackSFX->is_playing());
}

TEST_F(HeroStageTest, AHeroWithoutAnAttackBurstStillAttacksRunsAndFinishes) {
    spawn_hero({0, 0, 0}, /*burst*/ false);
    settle();
    player->Attack();
    frames(1);
    ASSERT_TRUE(animator->get_bool(param::attack));
    EXPECT_TRUE(attackSFX->is_playing());
    run_for(1.6f);
    EXPECT_FALSE(animator->get_bool(param::attack));  // the attack ran its course

    joystick->set_input({0, 1});
    frames(5);
    EXPECT_FLOAT_EQ(animator->get_float(param::speed), 1);  // the animation choice is free again

    hero->send_collision_enter({thing("Finish", tag::Finish), nullptr, {}, {}});
    run_for(1.05f);
    EXPECT_TRUE(stage.stageCompletePanel->active_self());
    EXPECT_EQ(log.count("the hero has no attack particle system"), 1) << log.all();
    EXPECT_EQ(log.errors(), 0) << log.all();
}

// --- deaths ----------------------------------------------------------------------------

TEST_F(HeroStageTest, FallingBelowTheStageCostsExactlyOneLife) {
    spawn_hero({100, 0, 0});  // off the floor
    run_for(2);               // far below -3 for many frames
    ASSERT_LT(hero->position().y, -10);
    EXPECT_TRUE(dead());
    EXPECT_EQ(lives(), 2);
    EXPECT_EQ(store().get_int(names::key::life), 2);
    EXPECT_TRUE(stage.gameControlPanel->active_self());
}

TEST_F(HeroStageTest, AFallZoneDropsTheHeroThroughTheFloorAndCostsOneLife) {
    spawn_hero();
    box("FallZone", {0, 0.5f, -2}, {2, 1, 1}, tag::fall, /*trigger*/ true);
    settle();
    joystick->set_input({0, 1});
    run_for(0.6f);

    EXPECT_TRUE(player->pCollider->is_trigger());
    EXPECT_TRUE(player->fallWall);
    EXPECT_EQ(joystick->Direction(), (Vec2{0, 0}));
    EXPECT_FALSE(dead());

    run_for(2);
    EXPECT_LT(hero->position().y, -3);
    EXPECT_TRUE(dead());
    EXPECT_EQ(lives(), 2);
}

// Dropping through a fall zone the hero stands on nothing: after the one
// first jump that any fall allows, pressing jump on the way down (as a player
// mashing the button does) gives no jump off the floor it passes through, nor
// off a zone below its feet. It dies below the stage.
TEST_F(HeroStageTest, AHeroDroppingThroughAFallZoneGetsNoJumpOnTheWayDown) {
    spawn_hero();
    box("FallZone", {0, 0.5f, -2}, {2, 1, 1}, tag::fall, /*trigger*/ true);
    box("ZoneBelow", {0, -1.5f, -2}, {3, 1, 3}, "look", /*trigger*/ true);
    settle();
    joystick->set_input({0, 1});
    for (int i = 0; i < frames_for(1) && !player->pCollider->is_trigger(); ++i) frames(1);
    ASSERT_TRUE(player->pCollider->is_trigger());
    player->Jump();  // the fall's one first jump
    float rise = 0;  // the fastest upward speed right after a press below the floor
    for (int i = 0; i < frames_for(3) && !dead(); ++i) {
        const bool below = hero->position().y < -0.3f;
        if (below) player->Jump();
        frames(1);
        if (below) rise = std::max(rise, velocity().y);
    }
    EXPECT_TRUE(dead()) << "still bouncing at y = " << hero->position().y;
    EXPECT_EQ(rise, 0.0f) << "a jump on the way down";
    EXPECT_EQ(lives(), 2);
}

// The ground ray sees solid colliders only: a trigger volume under the feet
// (a sound zone here; a burger or a dialog zone alike) is no ground, so a
// hero coming down through one gets no second jump in mid-air.
TEST_F(HeroStageTest, ATriggerVolumeUnderTheFeetGivesNoJumpInMidAir) {
    box("SoundZone", {0, 0.2f, 0}, {3, 0.1f, 3}, names::tag::SoundActive, /*trigger*/ true);
    spawn_hero({0, 2.5f, 0});
    for (int i = 0; i < 60 && hero->position().y > 1.5f; ++i) frames(1);
    player->Jump();  // the fall's one first jump
    ASSERT_GT(velocity().y, 0);
    bool falling = false;
    float rise = 0;  // upward speed after a press on the way down, above the floor
    for (int i = 0; i < frames_for(1.5f); ++i) {
        const bool press = falling && hero->position().y > 0.1f;
        if (press) player->Jump();
        frames(1);
        if (press) rise = std::max(rise, velocity().y);
        if (velocity().y < -0.5f) falling = true;
    }
    EXPECT_TRUE(falling);
    EXPECT_EQ(rise, 0.0f) << "a jump off the trigger volume";
    EXPECT_NEAR(hero->position().y, 0, 0.05f) << "landed on the floor";
}

struct DeathCase {
    const char* name;
    const char* tag;
    bool by_particles;  // the contact is a particle hit from an emitter of that tag
    bool kills;
};

class PlayerDeathTest : public HeroStageTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(PlayerDeathTest, ADeadlyContactCostsOneLifeAndASecondOneNothing) {
    const DeathCase& c = GetParam();
    spawn_hero();
    settle();
    for (int i = 0; i < 2; ++i) {
        Object* other = thing(std::string("Other") + std::to_string(i), c.tag);
        if (c.by_particles)
            hero->send_particle_collision(*other);
        else
            hero->send_collision_enter({other, nullptr, {}, {}});
        frames(2);
    }
    EXPECT_EQ(dead(), c.kills);
    EXPECT_EQ(lives(), c.kills ? 2 : 3);
    EXPECT_EQ(store().get_int(names::key::life), c.kills ? 2 : 3);
}

INSTANTIATE_TEST_SUITE_P(Contacts, PlayerDeathTest,
                         ::testing::Values(DeathCase{"Monster", tag::monster, false, true},
                                           DeathCase{"Monster1", tag::monster1, false, true},
                                           DeathCase{"Monster2", tag::monster2, false, true},
                                           DeathCase{"BossFrog", tag::boss_frog, false, true},
                                           DeathCase{"Trap", tag::trap, false, true},
                                           DeathCase{"EnemyMagic", tag::particleMagic, true, true},
                                           DeathCase{"MonsterParticles", tag::monster, true, false},
                                           DeathCase{"Wall", tag::wall, false, false},
                                           DeathCase{"Look", tag::look, false, false},
                                           DeathCase{"Untagged", "Untagged", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroStageTest, ATrapTakesTheStickAwayAsItKills) {
    spawn_hero();
    settle();
    joystick->set_input({0, 1});
    frames(3);
    hero->send_collision_enter({thing("Trap", tag::trap), nullptr, {}, {}});
    EXPECT_TRUE(player->fallWall);
    EXPECT_EQ(joystick->Direction(), (Vec2{0, 0}));
    EXPECT_TRUE(dead());
}

TEST_F(HeroStageTest, ADeadHeroNeitherMovesNorJumps) {
    spawn_hero();
    settle();
    hero->send_collision_enter({thing("Frog", tag::monster), nullptr, {}, {}});
    joystick->set_input({0, 1});
    frames(10);
    EXPECT_NEAR(velocity().z, 0, 1e-3f);
    player->Jump();
    EXPECT_LT(std::abs(velocity().y), 0.5f);
}

// --- the finish ------------------------------------------------------------------------

TEST_F(HeroStageTest, TheFinishCelebratesAndEndsTheStageOnceAfterOneSecond) {
    spawn_hero();
    settle();
    stage.control->AddScore(2);
    hero->send_collision_enter({thing("Finish", tag::Finish), nullptr, {}, {}});
    frames(1);
    EXPECT_FLOAT_EQ(velocity().y, 4);
    EXPECT_TRUE(animator->get_bool(param::attack));
    EXPECT_TRUE(particles->is_playing());

    const float y0 = hero->position().y;
    run_for(0.9f);
    EXPECT_FALSE(stage.stageCompletePanel->active_self());
    EXPECT_EQ(store().get_int(names::key::myBurger), 0);

    run_for(0.15f);
    EXPECT_TRUE(stage.stageCompletePanel->active_self());
    EXPECT_EQ(store().get_int(names::key::myBurger), 2);
    EXPECT_NEAR((hero->position().y - y0) / 1.05f, 4, 0.3f);

    run_for(2);
    EXPECT_EQ(store().get_int(names::key::myBurger), 2);  // reported once
    EXPECT_FLOAT_EQ(velocity().y, 4);                     // still rising
}

struct TrainingFinishCase {
    const char* name;
    int validationDialog;
    bool barrel_broken;  // one barrel under a "BarrelParent" object is inactive
    bool finishes;
};

class PlayerTrainingFinishTest : public HeroStageTest, public ::testing::WithParamInterface<TrainingFinishCase> {};

TEST_P(PlayerTrainingFinishTest, AfterTheTrainersLastDialogTheFinishWaitsForABrokenBarrel) {
    const TrainingFinishCase& c = GetParam();
    Scene& s = *stage.scene;
    Object* parent = thing("Barrels", tag::BarrelParent);
    for (int i = 0; i < 3; ++i) thing("Barrel" + std::to_string(i), tag::barrel)->set_parent(parent);
    auto* dialog = s.create("DialogControl")->add_component<RememberedDialog>();
    spawn_hero();
    settle();
    DialogControl::current = dialog;
    dialog->validationDialog = c.validationDialog;
    if (c.barrel_broken) parent->child(1)->set_active(false);

    hero->send_collision_enter({thing("Finish", tag::Finish), nullptr, {}, {}});
    run_for(1.2f);
    EXPECT_EQ(stage.stageCompletePanel->active_self(), c.finishes);
}

INSTANTIATE_TEST_SUITE_P(Training, PlayerTrainingFinishTest,
                         ::testing::Values(TrainingFinishCase{"AllBarrelsWhole", 3, false, false},
                                           TrainingFinishCase{"OneBarrelBroken", 3, true, true},
                                           TrainingFinishCase{"BeforeTheLastDialog", 2, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- barrels, burgers and lives -------------------------------------------------------------

TEST_F(HeroStageTest, TouchingABarrelWithoutAttackingLeavesItWhole) {
    Object* barrel = box("Barrel", {0, 0.5f, -1.5f}, {1, 1, 1}, tag::barrel);
    spawn_hero();
    settle();
    joystick->set_input({0, 1});
    run_for(0.6f);  // runs into it

    EXPECT_TRUE(barrel->active_self());
    EXPECT_FALSE(barrelSFX->is_playing());
    EXPECT_EQ(log.errors(), 0) << log.all();
}

TEST_F(HeroStageTest, BreakingABarrelWithoutABarrelBreakerIsLoggedAndTheStageGoesOn) {
    Object* barrel = thing("Barrel", tag::barrel);
    spawn_hero();
    settle();
    player->Attack();
    frames(1);
    ASSERT_TRUE(animator->get_bool(param::attack));
    hero->send_collision_enter({barrel, nullptr, {}, {}});

    EXPECT_TRUE(barrelSFX->is_playing());
    EXPECT_EQ(log.count("PlayerFullController.on_collision_enter on \"Player\": field \"BarrelExplosion.current\""), 1)
        << log.all();
    run_for(1.6f);  // the attack ends and asks the missing breaker to clear its fragments
    EXPECT_EQ(log.count("PlayerFullController.sequence on \"Player\": field \"BarrelExplosion.current\""), 1)
        << log.all();

    joystick->set_input({0, 1});
    frames(5);
    EXPECT_NEAR(velocity().z, -3, 1e-3f);
}

TEST_F(HeroStageTest, EatingABurgerScoresAndDestroysIt) {
    Handle<Object> burger = box("Burger", {0, 0.5f, -1.5f}, {0.5f, 0.5f, 0.5f}, tag::eat, /*trigger*/ true);
    spawn_hero();
    settle();
    joystick->set_input({0, 1});
    run_for(0.6f);

    EXPECT_TRUE(burger.empty());
    EXPECT_EQ(stage.control->score, 1);
    EXPECT_EQ(stage.scoreCountTxt->text, "1");
    EXPECT_TRUE(eatSFX->is_playing());
}

TEST_F(HeroStageTest, ALifePickupAddsTheLifeHalfASecondLater) {
    Handle<Object> pickup = box("Life", {5, 0.5f, 5}, {0.5f, 0.5f, 0.5f}, tag::life, /*trigger*/ true);
    spawn_hero();
    settle();
    hero->send_trigger_enter(*pickup->get_component<Collider>());
    EXPECT_TRUE(lifeSFX->is_playing());

    run_for(0.4f);
    EXPECT_FALSE(pickup.empty());
    EXPECT_EQ(lives(), 3);
    run_for(0.2f);
    EXPECT_TRUE(pickup.empty());
    EXPECT_EQ(lives(), 4);
    EXPECT_EQ(store().get_int(names::key::life), 4);
}

TEST_F(HeroStageTest, ADialogZoneOfAStageWithoutDialogsOpensNothing) {
    // No dialog box behaviour and no stage dialog number: the zone is ignored,
    // no empty box opens and the clock is not stopped.
    Object* zone = box("Look", {5, 0.5f, 5}, {1, 1, 1}, tag::look, /*trigger*/ true);
    spawn_hero();
    settle();
    hero->send_trigger_enter(*zone->get_component<Collider>());
    EXPECT_FALSE(cameraNpc->active_self());
    EXPECT_FALSE(stage.dialogControlPanel->active_self());
    frames(2);
    EXPECT_EQ(log.errors(), 0) << log.all();
}

// --- dialog cameras and the sounds' volume --------------------------------------------------

struct CameraCase {
    bool cam;
    const char* status;
    bool npc, hero;  // which dialog cameras are active afterwards
    bool result;
};

class PlayerCameraDialogTest : public HeroStageTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(PlayerCameraDialogTest, CameraDialogSwitchesTheDialogCameras) {
    const CameraCase& c = GetParam();
    spawn_hero();
    frames(1);
    cameraNpc->set_active(true);
    cameraPlayer->set_active(true);
    EXPECT_EQ(player->CameraDialog(c.cam, c.status), c.result);
    EXPECT_EQ(cameraNpc->active_self(), c.npc);
    EXPECT_EQ(cameraPlayer->active_self(), c.hero);
}

INSTANTIATE_TEST_SUITE_P(Lines, PlayerCameraDialogTest,
                         ::testing::Values(CameraCase{true, "", true, false, false},
                                           CameraCase{false, "", false, true, true},
                                           CameraCase{true, "finish", false, false, true},
                                           CameraCase{false, "finish", false, false, false}));

TEST_F(HeroStageTest, EverySoundFollowsTheSavedVolumeAndNoneStartsBySceneStart) {
    spawn_hero();
    for (AudioSource* sfx : {barrelSFX, eatSFX, lifeSFX, jumpSFX, attackSFX}) sfx->play();
    frames(1);
    store().set_float(names::key::musicVolume, 0.25f);
    frames(1);
    for (AudioSource* sfx : {barrelSFX, eatSFX, lifeSFX, jumpSFX, attackSFX}) {
        EXPECT_FALSE(sfx->is_playing());
        EXPECT_FLOAT_EQ(sfx->volume(), 0.25f);
    }
}

TEST_F(HeroStageTest, AHeroWithoutSoundsStillRunsAndJumps) {
    spawn_hero();
    player->jumpSFX = nullptr;
    player->barrelSFX = nullptr;
    settle();
    joystick->set_input({0, 1});
    frames(3);
    EXPECT_NEAR(velocity().z, -3, 1e-3f);
    player->Jump();
    EXPECT_FLOAT_EQ(velocity().y, player->JumpForce);
    EXPECT_EQ(log.count("sound \"jumpSFX\" is not set"), 1) << log.all();
}

}  // namespace
}  // namespace tamburo::test
