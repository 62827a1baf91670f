// The creature drivers and the small effect behaviours: the swimming turtle,
// the key-driven clip player, the expression driver, the turtle's buttons,
// the frog's guts, the orbit camera, and the particle switch, speed setter and
// contact logger.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/ui/input.h"
#include "game/names.h"
#include "game/player/attack_player_controller.h"
#include "game/player/skill_effect.h"
#include "game/props/action_anim.h"
#include "game/props/blend_shape_driver.h"
#include "game/props/frog_controller.h"
#include "game/props/move.h"
#include "game/props/rotate_cam_frog.h"
#include "game/props/turtle_anim_controll.h"
#include "game/props/turtle_control.h"
#include "support/engine_fixture.h"

namespace tamburo::test {
namespace {

// Checks each creature driver and effect behaviour alone in an otherwise plain scene: a test
// builds a few objects, sets the public fields, feeds keys, axes or button calls, and advances a
// counted number of frames. Results are read from positions, animator parameters, weights,
// particle counts or the log. Most expected values are a rate times the fixed frame time, so the
// frame counts and the order of input and frames are part of each check. Input and time scale stay
// as set until a test changes them, which is why they are put back between steps.
bool near(Vec3 a, Vec3 b, float tolerance = 1e-3f) { return (a - b).length() < tolerance; }

class CreatureTest : public EngineTest {
protected:
    Object* marker(const std::string& name, Vec3 at) {
        Object* o = scene->create(name);
        o->set_position(at);
        return o;
    }
    Input& input() { return engine.input(); }
};

// --- the swimming turtle ------------------------------------------------------------------

TEST_F(CreatureTest, TheTurtleRestartsAlternatelyFromItsTwoStartPoints) {
    Object* turtle = marker("Turtle", {0, 1, 0});
    Object* target = marker("Target", {0, 1, -1.1f});  // ten steps of 0.11
    Object* start = marker("Start", {5, 5, 0.5f});
    auto* swim = turtle->add_component<TurtleControl>();
    swim->targetFocus = target;
    swim->defaultPosition = start;
    swim->x = 2;
    swim->z = 3;
    frames(1);
    EXPECT_NEAR(turtle->position().z, -0.11f, 1e-4f) << "0.11 a frame";
    // The tenth step reaches the target and the restart happens in that same frame, so the turtle
    // is already at the start point when it is read.
    frames(9);
    const Vec3 first{0, 1, 0.5f};  // its own x and y, the start object's z
    EXPECT_TRUE(near(turtle->position(), first)) << "the first restart is from the first start point";
    EXPECT_EQ(swim->next_start(), 2);
    // From z 0.5 to the target at -1.1, 14 steps cover 1.54 and fall short; the 15th makes 1.65
    // and triggers the restart.
    frames(15);  // 1.6 to go: 15 steps
    // The second start point is the first one less x, 0.2 and z: (0 - 2, 1 - 0.2, 0.5 - 3) gives
    // (-2, 0.8, -2.5).
    EXPECT_TRUE(near(turtle->position(), {first.x - 2, first.y - 0.2f, first.z - 3}));
    EXPECT_EQ(swim->next_start(), 1);
}

TEST_F(CreatureTest, TheTurtleSwimsOnlyAtATimeScaleOfExactlyOne) {
    Object* turtle = marker("Turtle", {0, 0, 0});
    auto* swim = turtle->add_component<TurtleControl>();
    swim->targetFocus = marker("Target", {0, 0, -10});
    swim->defaultPosition = marker("Start", {0, 0, 0});
    // 0.999 and 2 matter most here: they show that the comparison is exact and that a faster clock
    // does not mean faster swimming.
    for (float scale : {0.0f, 0.5f, 0.999f, 2.0f}) {
        engine.time.time_scale = scale;
        frames(3);
        EXPECT_TRUE(near(turtle->position(), {0, 0, 0})) << "time scale " << scale;
    }
    engine.time.time_scale = 1;
    frames(3);
    // Three frames at 0.11 make 0.33, so the twelve frames at other scales left nothing to catch
    // up on.
    EXPECT_NEAR(turtle->position().z, -0.33f, 1e-4f);
}

// --- the key-driven clip player -------------------------------------------------------------

class MoveTest : public CreatureTest {
protected:
    // The scene must exist before this runs, because marker creates the creature in it.
    void SetUp() override {
        creature = marker("Creature", {0, 0, 0});
        clips = creature->add_component<Animation>();
        // "damage away" is left out of this list on purpose of the turning test, which presses the
        // key that asks for it.
        clips->clips = {"idle01", "walk", "run", "attack01"};
        clips->default_clip = "idle01";
        mover = creature->add_component<Move>();
    }
    Object* creature = nullptr;
    Animation* clips = nullptr;
    Move* mover = nullptr;
};

TEST_F(MoveTest, HoldingForwardWalksThenRunsAfter170FramesAndCoastsToAStop) {
    frames(1);
    input().set_key("up", true);
    // This is the last frame count that is still a walk: 169 x 5 / 60 is about 14.08 units along
    // z.
    frames(169);
    EXPECT_TRUE(clips->is_playing("walk"));
    EXPECT_NEAR(creature->position().z, 169 * 5 * kFrame, 1e-3f) << "walking at 5 units a second";
    frames(1);
    EXPECT_TRUE(clips->is_playing("run")) << "the counter passed 250 on frame 170: " << mover->run_up();
    // The clip has changed by now, so the distance is taken over the following frame alone: 20 /
    // 60, about 0.333 units.
    const float z = creature->position().z;
    frames(1);
    EXPECT_NEAR(creature->position().z - z, 20 * kFrame, 1e-4f) << "running at 20 units a second";

    input().set_key("up", false);
    frames(1);
    EXPECT_TRUE(mover->coasting());
    // Letting go does not clear the counter to zero: it stands at 20 while the creature slides.
    EXPECT_EQ(mover->run_up(), 20);
    frames(45);
    EXPECT_FALSE(mover->coasting()) << "the slide ends once its progress reaches 1";
    const float stopped = creature->position().z;
    frames(5);
    // Exact equality is meant: once the slide is over, no further movement is added, however
    // small.
    EXPECT_EQ(creature->position().z, stopped);
}

TEST_F(MoveTest, AHeldKeyWhoseClipIsMissingBlocksTheTurning) {
    frames(1);
    input().set_key("right", true);
    // Six frames are a tenth of a second, and 100 degrees a second over that time gives 10
    // degrees.
    frames(6);
    const float turned = creature->euler_angles().y;
    EXPECT_NEAR(turned, 10, 0.01f) << "100 degrees a second";

    input().set_key("v", true);  // "damage away" is missing
    frames(6);
    // The right key is still down, so the unchanged angle is the effect of the v key alone.
    EXPECT_NEAR(creature->euler_angles().y, turned, 1e-3f);
    // Released before the next key is tried, since holding it would go on blocking the turn and
    // hide the effect of q.
    input().set_key("v", false);

    input().set_key("q", true);  // "attack01" is there: the turning goes on
    frames(6);
    EXPECT_NEAR(creature->euler_angles().y, turned + 10, 0.01f);
    EXPECT_TRUE(clips->is_playing("attack01"));
}

TEST_F(CreatureTest, MoveWithoutAClipPlayerWalksAndTurns) {
    Object* creature = marker("Creature", {0, 0, 0});
    creature->add_component<Move>();
    frames(1);
    input().set_key("up", true);
    input().set_key("left", true);
    input().set_key("v", true);  // no clip player: action keys mean nothing
    frames(6);
    // Six frames at 5 units a second make a path of 0.5, but the creature turns as it walks and
    // the path bends, so only a lower bound is checked.
    EXPECT_GT(creature->position().length(), 0.4f);
    // Left turns the other way by 10 degrees, and 0 - 10 is read back as 350.
    EXPECT_NEAR(creature->euler_angles().y, 350, 0.01f);
}

// --- the expression driver ------------------------------------------------------------------

TEST_F(CreatureTest, TheExpressionDriverSkipsRecordsOutOfRangeAndRemapsOnlyTheMeshesAfterTheFirst) {
    Object* face = scene->create("Face");
    auto* main_mesh = face->add_component<BlendShapes>();
    main_mesh->shapes = {"a", "b", "c", "d"};
    main_mesh->weights = {0, 0, 0, 0};
    auto* second = scene->create("Eyes")->add_component<BlendShapes>();
    second->shapes = {"a", "b", "c", "d"};
    second->weights = {0, 0, 0, 0};
    auto* driver = face->add_component<BlendShapeDriver>();
    // Reset fills in the 13 records but does not pick up the mesh on its own object, so the meshes
    // are listed by hand below.
    driver->Reset();
    EXPECT_EQ(driver->shapes.size(), 13u);
    EXPECT_TRUE(driver->meshes.empty());
    driver->meshes = {main_mesh, second};
    // The remap applies from the second mesh on; the first keeps the records' own indexes even
    // with this switch set.
    driver->submeshesUseRemappedIndexes = true;
    driver->remappedIndexes = {3, -1, 0, 2, 1};             // entries 5.. are missing
    driver->shapes.push_back(BlendShape("Broken", 40, 0));  // beyond the 13 weights
    // Distinct values make the routing visible. The 20 of record 1 reaches the main mesh but must
    // be absent from the second, where its entry is -1. The 50 of record 4 reaches only the
    // second, at shape 1.
    driver->m_afraid = 10;
    driver->m_angry = 20;
    driver->m_blink_half = 30;
    driver->m_blink = 40;
    driver->m_concerned = 50;
    frames(1);
    // The main mesh by the records' own indexes; record 4 is beyond its 4 shapes.
    EXPECT_EQ(main_mesh->weights, (std::vector<float>{10, 20, 30, 40}));
    // The second through the remap: 0 -> 3, 1 skipped, 2 -> 0, 3 -> 2, 4 -> 1.
    EXPECT_EQ(second->weights, (std::vector<float>{30, 50, 40, 10}));
    EXPECT_EQ(driver->values().size(), 13u);
    EXPECT_EQ(driver->valueNames().front(), "m_afraid");
    // The bad record is reported once and skipped, and the records before it still reach their
    // meshes.
    EXPECT_EQ(log.count("outside the 13 weights"), 1);
}

TEST_F(CreatureTest, ABlendShapeRecordLogsItsNewValue) {
    BlendShape happy("Happy", 8, 0);
    happy.Set(2.5f);
    EXPECT_EQ(happy.shapeValue, 2.5f);
    EXPECT_EQ(log.count("Set 2.5 on Happy"), 1);
}

// --- the turtle's buttons and the frog's actions ---------------------------------------------

TEST_F(CreatureTest, TheTurtlesButtonsKeepTheMirrorsAndTheAnimatorEqual) {
    Object* turtle = scene->create("Turtle");
    auto* anim = turtle->add_component<Animator>();
    auto* buttons = turtle->add_component<TurtleAnimControll>();
    buttons->myAnim = anim;
    buttons->ButtonWalk();
    EXPECT_TRUE(buttons->walk);
    EXPECT_TRUE(anim->get_bool("Walk"));
    // One press does three things: it fires the fall trigger, sets the lasting Dead flag and ends
    // the walk.
    buttons->ButtonDead();
    EXPECT_TRUE(anim->get_trigger("DeadT"));
    EXPECT_TRUE(anim->get_bool("Dead"));
    EXPECT_FALSE(anim->get_bool("Walk"));
    // No frame runs in this test to use up the trigger, so it is cleared by hand; otherwise the
    // check after the second press would see the first press's trigger.
    anim->reset_trigger("DeadT");
    buttons->ButtonDead();  // a dead turtle gets up: no fall trigger
    EXPECT_FALSE(anim->get_trigger("DeadT"));
    EXPECT_FALSE(anim->get_bool("Dead"));
    EXPECT_FALSE(buttons->dead);
    buttons->ButtonHide();
    // A hit ends the hiding, in the mirror field as well.
    buttons->ButtonGetHitL();
    EXPECT_TRUE(anim->get_trigger("GetHitL"));
    EXPECT_FALSE(buttons->hide);
}

TEST_F(CreatureTest, TwoQuickSmashesLeaveTwoGutsAndEachLaterActionRemovesOne) {
    Object* frog = scene->create("Frog");
    frog->add_component<Animator>();
    Object* body = scene->create("Body", frog);
    body->add_component<MeshRenderer>();
    Object* guts = scene->create("Guts");
    // The template is inactive and is given no tag here, so the tag search below counts the copies
    // left by the actions.
    guts->set_active(false);
    // As a scene file makes it: the fields are set before the object is created live.
    Object* holder = scene->create("Buttons");
    holder->set_active(false);
    auto* actions = holder->add_component<FrogController>();
    actions->frog = frog;
    actions->frogsBody = body;
    actions->guts = guts;
    actions->yellow = Color{1, 1, 0};
    holder->set_active(true);
    frames(1);
    actions->Smashed();
    // No frame passes between the two calls, and the second neither replaces nor cancels what the
    // first leaves.
    actions->Smashed();
    frames(10);
    auto count = [&] { return scene->find_all_with_tag(names::tag::Guts).size(); };
    EXPECT_EQ(count(), 2u) << log.all();
    actions->Jump();
    // The count is taken a frame after the action, when the removal has shown in the scene.
    frames(1);
    EXPECT_EQ(count(), 1u);
    EXPECT_FALSE(frog->get_component<Animator>()->apply_root_motion);
    actions->TurnLeft();
    frames(1);
    EXPECT_EQ(count(), 0u);
    // Root motion is switched by the action: the jump turned it off, and the turn puts it on
    // again.
    EXPECT_TRUE(frog->get_component<Animator>()->apply_root_motion);
    actions->Yellow();
    EXPECT_EQ(body->get_component<MeshRenderer>()->color, (Color{1, 1, 0}));
}

// --- the orbit camera -------------------------------------------------------------------------

TEST_F(CreatureTest, TheOrbitCameraFollowsZoomsUnscaledAndResetsOnSpace) {
    Object* model = marker("Model", {0, 0, 0});
    Object* cam = marker("Camera", {0, 0, 5});
    cam->look_at({0, 0, 0});
    // The camera starts 5 units from the model and already faces it; the distances below are
    // measured from this setup.
    cam->add_component<RotateCamFrog>()->targetObj = model;
    frames(1);
    model->set_position({1, 0, 0});
    frames(1);
    EXPECT_TRUE(near(cam->position(), {1, 0, 5})) << "it moves as the model moves";

    // At time scale 0 a movement scaled by time would vanish. One wheel unit still brings the
    // camera 1 closer, from 5 to 4.
    engine.time.time_scale = 0;
    input().add_axis("Mouse ScrollWheel", 1);
    frames(1);
    EXPECT_TRUE(near(cam->position(), {1, 0, 4})) << "the wheel is not scaled by time";
    // Restored before the drag, whose angle does depend on the frame time.
    engine.time.time_scale = 1;

    input().set_mouse_button(0, true);
    input().add_axis("Mouse X", 0.5f);
    frames(1);
    input().set_mouse_button(0, false);
    // 0.5 x 1/60 s x 700 degrees about the model, at the distance of 4.
    const float degrees = 0.5f * kFrame * 700;
    // The angle is about 5.83 degrees, so the sideways shift is 4 x sin 5.83, about 0.41. The
    // absolute value leaves the side of the turn open.
    EXPECT_NEAR(std::abs(cam->position().x - 1), 4 * std::sin(degrees * 3.14159265f / 180), 1e-3f);
    EXPECT_NEAR((cam->position() - model->position()).length(), 4, 1e-3f);

    input().set_key("space", true);
    frames(1);
    // Space restores the starting position, not the starting offset: the model is at x = 1 now,
    // yet the camera goes back to x = 0 and turns to face the model where it stands.
    EXPECT_TRUE(near(cam->position(), {0, 0, 5}));
    EXPECT_TRUE(near(cam->forward(), Vec3{1, 0, -5}.normalized()));
}

// --- the effect behaviours ------------------------------------------------------------------

TEST_F(CreatureTest, TheSkillEffectSwitchesEmissionOnlyAndTheParticlesOutLiveOn) {
    Object* o = scene->create("Sparks");
    auto* particles = o->add_component<ParticleSystem>();
    particles->rate = 100;
    particles->looping = true;
    // Five seconds outlast the half second this test runs, so no particle dies of age and the
    // counts can be compared directly.
    particles->lifetime = 5;
    particles->play();
    auto* effect = o->add_component<SkillEffect>();
    frames(10);
    const std::size_t out = particles->particle_count();
    ASSERT_GT(out, 0u);
    effect->StopEffect();
    frames(10);
    EXPECT_EQ(particles->particle_count(), out) << "no new ones, and none taken away";
    // The system itself keeps playing; only emission is off, which is why the particles already
    // out can finish their lives.
    EXPECT_TRUE(particles->is_playing());
    effect->PlayEffect();
    frames(10);
    EXPECT_GT(particles->particle_count(), out);
}

TEST_F(CreatureTest, ActionAnimSetsTheCapitalSpeedParameter) {
    Object* o = scene->create("Model");
    auto* anim = o->add_component<Animator>();
    auto* action = o->add_component<ActionAnim>();
    frames(1);
    // Idle comes last so that its 0 is a real change from the 1 set by Run; tried first, it would
    // equal the value of a parameter nobody had set.
    for (auto [op, value] : {std::pair{&ActionAnim::Walk, 0.5f}, {&ActionAnim::Run, 1.0f}, {&ActionAnim::Idle, 0.0f}}) {
        (action->*op)();
        EXPECT_EQ(anim->get_float("Speed"), value);
    }
    EXPECT_EQ(anim->get_float("speed"), 0) << "the hero's own parameter is another one";
}

TEST_F(CreatureTest, TheContactLoggerNamesTheOtherTag) {
    Object* o = scene->create("Fist");
    o->add_component<AttackPlayerController>();
    Object* barrel = scene->create("Barrel");
    barrel->tag = "barrel";
    auto* zone = barrel->add_component<BoxCollider>();
    frames(1);
    // The collision carries the object as well as its collider, while the trigger call passes the
    // collider alone, so there the tag has to come from the collider's object. The two log texts
    // differ in one word, which keeps the counts apart.
    o->send_collision_enter({barrel, zone, {}, {}});
    o->send_trigger_enter(*zone);
    EXPECT_EQ(log.count("AttackPlayerController collision : barrel"), 1);
    EXPECT_EQ(log.count("AttackPlayerController collider : barrel"), 1);
}

}  // namespace
}  // namespace tamburo::test
