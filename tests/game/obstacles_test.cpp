// Moving and timed obstacles: the vanishing platforms, the sliding blocks on
// the physics step and on the frame, the spinners, the homing object, the
// fixed place ahead and the group that wakes its children.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "game/names.h"
#include "game/props/follow_target.h"
#include "game/props/object_alive_cube.h"
#include "game/props/object_alive_cube_horizontal.h"
#include "game/props/object_control.h"
#include "game/props/object_show_hide.h"
#include "game/props/rotate_obstacles.h"
#include "game/props/rotator.h"
#include "game/props/target_follow_game_obj.h"
#include "support/engine_fixture.h"

namespace tamburo::test {
namespace {

// Rounds to the nearest whole frame, because the float quotient can land just under an integer and
// a plain cast would then drop a frame.
int frames_for(float seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

class ObstacleTest : public EngineTest {
protected:
    // Creates an object with no parent and no components of its own and places it. The tests use
    // it both for bare waypoints and as the base they add behaviours to, and they never delete
    // what it returns.
    Object* marker(const std::string& name, Vec3 at) {
        Object* o = scene->create(name);
        o->set_position(at);
        return o;
    }
};

// --- vanishing platforms ----------------------------------------------------------

TEST_F(ObstacleTest, PlatformsCycleOnTheirOwnTimesAndAHiddenOneFirstShowsAtTheEndOfItsFirstCycle) {
    Object* holder = marker("Platforms", {});
    Object* a = marker("A", {});
    Object* b = marker("B", {});
    b->set_active(false);  // the scene starts it hidden
    auto* anim_a = a->add_component<Animator>();
    auto* anim_b = b->add_component<Animator>();
    auto* cycle = holder->add_component<ObjectShowHide>();
    // The four lists run in parallel: index 0 of each describes A and index 1 describes B, so they
    // must keep the same order and length.
    cycle->controlObject = {a, b};
    cycle->timeHide = {1, 2};
    cycle->timeShow = {3, 1};
    cycle->cubeAnim = {anim_a, anim_b};
    frames(1);  // scene start
    frames(1);  // both cycles begin
    struct Phase {
        float at;
        bool a_shown, a_warning, b_shown, b_warning;
    };
    // A: 1 + 2 + 3 s; B: 2 + 2 + 1 s, hidden at first.
    const Phase phases[] = {{0.5f, true, false, false, false}, {1.5f, true, true, false, false},
                            {2.5f, true, true, false, true},   {3.5f, false, true, false, true},
                            {4.5f, false, true, false, true},  {5.2f, false, true, true, false},
                            {6.2f, true, false, true, false},  {7.5f, true, true, true, true}};
    float now = 0;
    for (const Phase& p : phases) {
        // Frames add up across the table, so each row advances by the difference from the row
        // before. The rows must therefore stay in rising order of time.
        frames(frames_for(p.at - now));
        now = p.at;
        SCOPED_TRACE(p.at);
        EXPECT_EQ(a->active_self(), p.a_shown);
        EXPECT_EQ(anim_a->enabled(), p.a_warning);
        EXPECT_EQ(b->active_self(), p.b_shown);
        EXPECT_EQ(anim_b->enabled(), p.b_warning);
    }
}

TEST_F(ObstacleTest, AnEmptyPlatformListDoesNothingAndAShortOneIsLoggedOnce) {
    marker("Empty", {})->add_component<ObjectShowHide>();
    Object* a = marker("A", {});
    // No cubeAnim is given, so that list is one entry shorter than the other three.
    auto* shorter = marker("Short", {})->add_component<ObjectShowHide>();
    shorter->controlObject = {a};
    shorter->timeHide = {0.5f};
    shorter->timeShow = {0.5f};
    frames(frames_for(5));
    EXPECT_TRUE(a->active_self());
    // The count is taken after five seconds of frames, so a message repeated on each frame or each
    // cycle would fail here.
    EXPECT_EQ(log.count("cubeAnim has 0 entries"), 1) << log.all();
    EXPECT_EQ(log.errors(), 0) << log.all();
}

// --- sliding blocks ----------------------------------------------------------------

struct SlideCase {
    const char* name;
    bool horizontal;
    float start;  // along the block's axis: A is at +4, B at -4
    float speed;
    // Compares the position after the whole run with the start, so a moving case must not happen
    // to finish where it began.
    bool moves;
    bool returns;  // it reaches A and turns to the return leg within 10 s
};

// Lets the test framework print a failing case by its name. It has to sit in the same namespace as
// SlideCase to be found by argument lookup.
std::ostream& operator<<(std::ostream& os, const SlideCase& c) { return os << c.name; }

class SlideTest : public ObstacleTest, public ::testing::WithParamInterface<SlideCase> {};

// A (far end) at +4 on the axis, B (near end) at -4; the block's other
// coordinates differ from the waypoints' so that the horizontal block shows it
// keeps its own y and z.
TEST_P(SlideTest, TheBlockSlidesBetweenItsEndsOrStandsAsTheLegTestsSay) {
    const SlideCase& c = GetParam();
    // These two lambdas let one test body serve both blocks: on_axis puts v on x or z and takes
    // the other two coordinates from rest, and along reads the same axis back.
    auto on_axis = [&](float v, Vec3 rest) { return c.horizontal ? Vec3{v, rest.y, rest.z} : Vec3{rest.x, rest.y, v}; };
    auto along = [&](Vec3 p) { return c.horizontal ? p.x : p.z; };
    Object* a = marker("A", on_axis(4, {0, 0, 0}));
    Object* b = marker("B", on_axis(-4, {0, 0, 0}));
    // The horizontal block rests at y 1 and z 2 while its waypoints have 0 for both; with start 0
    // it begins at (0, 1, 2). A block that moved straight towards a waypoint would lose those
    // values.
    Object* block = marker("Block", on_axis(c.start, {c.horizontal ? 0.0f : 0.0f, 1, c.horizontal ? 2.0f : 0.0f}));
    // The cast gives both arms of the conditional a common type, since the two component pointers
    // do not convert to each other.
    SlidingBlock* slide = c.horizontal ? static_cast<SlidingBlock*>(block->add_component<ObjectAliveCubeHorizontal>())
                                       : block->add_component<ObjectAliveCube>();
    slide->wayPoints = {a, b};
    slide->speed = c.speed;
    const Vec3 start = block->position();
    float lowest = along(start), highest = along(start);
    bool turned = false;
    // Steps one frame at a time so that the extremes and the change of leg are seen as they
    // happen. The turned flag is latched, because a block that gets back to B may be outbound
    // again by the end of the run.
    for (int i = 0; i < frames_for(10); ++i) {
        frames(1);
        lowest = std::min(lowest, along(block->position()));
        highest = std::max(highest, along(block->position()));
        turned = turned || !slide->outbound();
    }
    EXPECT_EQ(block->position() != start, c.moves) << block->position().x << " " << block->position().z;
    EXPECT_EQ(turned, c.returns);
    if (c.horizontal && c.moves) {
        EXPECT_FLOAT_EQ(block->position().y, 1);
        EXPECT_FLOAT_EQ(block->position().z, 2);
    }
    // The speed 0 cases also turn, but they move just by the nudge and never travel to B, so the
    // range checks do not apply to them.
    if (c.returns && c.speed > 0) {
        EXPECT_LE(highest, 4 + 1e-4f);
        EXPECT_LT(lowest, -4 + 0.2f) << "it comes back to B";
        EXPECT_GE(lowest, -4 - 0.2f) << "by one step past B at most";
    }
}

// The starts 4 and 5 mark the edge of the leg tests: exactly on A counts as having arrived and
// begins the return, while one unit beyond A fits neither leg and leaves the block standing.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SlideTest,
    ::testing::Values(SlideCase{"z block slides both ways", false, 0, 2, true, true},
                      SlideCase{"x block slides both ways", true, 0, 2, true, true},
                      SlideCase{"z block beyond its far end never moves", false, 5, 2, false, false},
                      SlideCase{"x block beyond its far end never moves", true, 5, 2, false, false},
                      SlideCase{"z block at speed 0 stands", false, 0, 0, false, false},
                      // On A's own z at speed 0: the return leg, whose 0.1 nudge moves it.
                      SlideCase{"z block on its far end at speed 0 is nudged", false, 4, 0, true, true},
                      SlideCase{"x block on its far end at speed 0 is nudged", true, 4, 0, true, true}),
    [](const auto& info) {
        std::string s = info.param.name;
        // Test names may hold only letters, digits and underscores, so "z block at speed 0 stands"
        // becomes "z_block_at_speed_0_stands". The results must stay distinct. The cast is needed
        // because isalnum is undefined for negative char values.
        for (char& ch : s)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(ObstacleTest, TheBlocksTiltOnEachLegAndTheNudgeTakesABlockOffItsFarEnd) {
    Object* a = marker("A", {0, 0, 4});
    Object* b = marker("B", {0, 0, -4});
    Object* block = marker("Block", {0, 0, 4});
    auto* slide = block->add_component<ObjectAliveCube>();
    slide->wayPoints = {a, b};
    // With no speed, any change of z can come only from the nudge.
    slide->speed = 0;
    Object* ha = marker("HA", {4, 0, 0});
    Object* hb = marker("HB", {-4, 0, 0});
    Object* side = marker("Side", {0, 0, 0});
    auto* hslide = side->add_component<ObjectAliveCubeHorizontal>();
    hslide->wayPoints = {ha, hb};
    frames(1);  // one physics step at most: the z block lands on A's z and turns
    frames(2);
    // One nudge from 4 gives 3.9; if it were repeated on later steps the block would be at 3.8 or
    // less.
    EXPECT_NEAR(block->position().z, 4 - 0.1f, 1e-4f);
    EXPECT_LT(angle(block->rotation(), Quat::euler({15, 0, 0})), 0.01f);
    // The two blocks are on different legs here: the z block is already returning, tilted about x,
    // while the x block is still outbound from 0, tilted about z. Its tilt changes sign once it
    // turns.
    EXPECT_LT(angle(side->rotation(), Quat::euler({0, 0, 15})), 0.01f);
    frames(frames_for(3));  // past A.x at 2 units per second: back it comes
    EXPECT_FALSE(hslide->outbound());
    EXPECT_LT(angle(side->rotation(), Quat::euler({0, 0, -15})), 0.01f);
}

TEST_F(ObstacleTest, SlidingBlocksStandStillWhileTheTimeScaleIsZero) {
    Object* a = marker("A", {0, 0, 4});
    Object* b = marker("B", {0, 0, -4});
    // Both blocks start on their far ends, where the nudge would move them even without speed, so
    // standing still here shows that the whole step is skipped.
    Object* block = marker("Block", {0, 0, 4});
    block->add_component<ObjectAliveCube>()->wayPoints = {a, b};
    Object* ha = marker("HA", {4, 0, 0});
    Object* hb = marker("HB", {-4, 0, 0});
    Object* side = marker("Side", {4, 0, 0});
    side->add_component<ObjectAliveCubeHorizontal>()->wayPoints = {ha, hb};
    // Set before the first frame, since a single running frame could already turn and nudge a
    // block.
    engine.time.time_scale = 0;
    frames(30);
    EXPECT_EQ(block->position(), (Vec3{0, 0, 4}));
    EXPECT_EQ(side->position(), (Vec3{4, 0, 0})) << "not even the nudge";
}

// Counts what enters its trigger volume.
class EntryCounter : public Behaviour {
    TAMBURO_COMPONENT(EntryCounter)
public:
    // Names in order of entry, with repeats kept, so a second entry by the same object would show
    // up in the comparison.
    std::vector<std::string> entered;

protected:
    void on_trigger_enter(Collider& other) override { entered.push_back(other.object().name); }
};

TEST_F(ObstacleTest, ASlidingBlockWithItsKinematicBodyMeetsAZoneOnItsWay) {
    Object* zone = marker("Zone", {0, 0.5f, 0});
    auto* box = zone->add_component<BoxCollider>();
    box->size = {2, 1, 1};
    box->set_trigger(true);
    auto* counter = zone->add_component<EntryCounter>();
    Object* a = marker("A", {0, 0.5f, 4});
    Object* b = marker("B", {0, 0.5f, -4});
    // The block starts clear of the zone: both boxes are 1 deep, so their faces meet when its
    // centre reaches z = -1, two units along its way to A.
    Object* block = marker("Block", {0, 0.5f, -3});
    block->add_component<BoxCollider>()->size = {1, 0.5f, 1};
    auto* rb = block->add_component<Rigidbody>();
    // The sliding script sets the position, so the body must neither be pushed by forces nor fall;
    // it is there to take part in trigger detection.
    rb->is_kinematic = true;
    rb->use_gravity = false;
    block->add_component<ObjectAliveCube>()->wayPoints = {a, b};
    frames(frames_for(3));
    // Exact equality asks for a single entry, not one for each step spent inside the zone.
    EXPECT_EQ(counter->entered, (std::vector<std::string>{"Block"}));
}

// --- spinners, homing and the place ahead ---------------------------------------------

TEST_F(ObstacleTest, WhileTheTimeScaleIsZeroOnlyTheSecondTimeTermAndTheHomingObjectMove) {
    Object* hero = marker(names::object::Player, {0, 0, -10});
    Object* spinner = marker("Spinner", {});
    spinner->add_component<RotateObstacles>()->secondTime = 0.01f;  // 1 degree a frame
    Object* flipper = marker("Flipper", {});
    auto* flip = flipper->add_component<RotateObstacles>();
    flip->rotateBack = true;
    Object* still = marker("PlainSpinner", {});
    still->add_component<RotateObstacles>();
    Object* rotor = marker("Rotor", {});
    rotor->add_component<Rotator>()->speed = 90;
    Object* homing = marker("Homing", {0, 0, 0});
    homing->add_component<FollowTarget>();
    // Starts away from the expected place on all three axes, so the later check proves that each
    // coordinate is written.
    Object* ahead = marker("Ahead", {5, 5, 5});
    ahead->add_component<TargetFollowGameObj>()->target = hero;

    // Running: 100 x (dt + secondTime) degrees a frame; the rotor 90 degrees a second.
    frames(6, 1.0f / 30);
    // 6 x 100 x (0.0333 + 0.01) is 26 degrees. Keep the frame count low: the angle between two
    // rotations never exceeds 180 degrees, so a longer spin would read as a smaller one.
    EXPECT_NEAR(angle(Quat::identity(), spinner->rotation()), 6 * 100 * (1.0f / 30 + 0.01f), 0.05f);
    EXPECT_NEAR(std::abs(spinner->rotation().euler_angles().x), 0, 1e-3f);
    EXPECT_NEAR(angle(Quat::identity(), flipper->rotation()), 6 * 100 / 30.0f, 0.05f);
    // A turn about x keeps the up vector in the y-z plane, so its x stays 0.
    EXPECT_LT(std::abs(flipper->up().x), 1e-3f) << "about its own x axis";
    EXPECT_NEAR(angle(Quat::identity(), still->rotation()), 6 * 100 / 30.0f, 0.05f);
    EXPECT_NEAR(angle(Quat::identity(), rotor->rotation()), 6 * 90 / 30.0f, 0.05f);
    // The hero at (0, 0, -10) plus an offset of (0, 3.7, 7).
    EXPECT_LT(distance(ahead->position(), {0, 3.7f, -3}), 1e-4f);
    // The homing object covers a fixed step per frame, whatever the frame time, which is why it
    // keeps moving once the clock stops.
    EXPECT_NEAR(homing->position().z, -6 * FollowTarget::kStep, 1e-4f);

    engine.time.time_scale = 0;
    const Quat spun = spinner->rotation(), flipped = flipper->rotation(), plain = still->rotation(),
               rotated = rotor->rotation();
    // Moving the hero gives the place ahead something to follow: if it still ran, it would go to z
    // = -13 instead of staying at -3.
    hero->set_position({0, 0, -20});
    const Vec3 homing_at = homing->position();
    frames(10);
    EXPECT_NEAR(angle(spun, spinner->rotation()), 10.0f, 0.05f) << "100 x secondTime a frame";
    EXPECT_EQ(flipper->rotation(), flipped);
    EXPECT_EQ(still->rotation(), plain);
    EXPECT_EQ(rotor->rotation(), rotated);
    EXPECT_NEAR(distance(homing_at, homing->position()), 10 * FollowTarget::kStep, 1e-4f);
    EXPECT_LT(distance(ahead->position(), {0, 3.7f, -3}), 1e-4f) << "the place ahead waits for the clock";
}

// --- the group that wakes its children --------------------------------------------------

TEST_F(ObstacleTest, TheGroupSwitchesItsChildrenOnAtStartAndEachTimeItComesBack) {
    Object* group = marker("Group", {});
    Object* c1 = scene->create("One", group);
    Object* c2 = scene->create("Two", group);
    Object* grandchild = scene->create("Deep", c2);
    c1->set_active(false);
    c2->set_active(false);
    grandchild->set_active(false);
    group->set_active(false);
    // Added while the group is inactive, so the switch on the next line is the first time the
    // component is enabled.
    group->add_component<ObjectControl>();
    group->set_active(true);
    // No frame runs between the switch and these checks, so the children must be woken within the
    // set_active call itself.
    EXPECT_TRUE(c1->active_self());
    EXPECT_TRUE(c2->active_self());
    EXPECT_FALSE(grandchild->active_self()) << "direct children only";
    EXPECT_TRUE(c2->active_in_hierarchy());
    c1->set_active(false);
    frames(3);
    EXPECT_FALSE(c1->active_self()) << "nothing happens frame by frame";
    // A child switched off by hand does not stay off: the group going off and on again wakes it.
    group->set_active(false);
    group->set_active(true);
    EXPECT_TRUE(c1->active_self());
}

}  // namespace
}  // namespace tamburo::test
