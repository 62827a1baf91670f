// Procedural poses: what a model of primitives does in each animator state.
#include "engine/render/poses.h"

#include <gtest/gtest.h>

namespace tamburo::test {
namespace {

// Where a point of the model ends up under a pose.
Vec3 apply(const PoseOffset& o, Vec3 p) {
    const Vec3 d = p - o.pivot;
    return o.pivot + o.rotation * scale(o.scale, d) + o.offset;
}

TEST(Poses, PoseNamesReadAsTheirKind) {
    struct Case {
        const char* name;
        PoseKind kind;
    };
    for (const Case& c : {Case{"idle", PoseKind::idle},
                          {"walk", PoseKind::walk},
                          {"run", PoseKind::run},
                          {"rush", PoseKind::run},
                          {"jump", PoseKind::jump},
                          {"hop", PoseKind::jump},
                          {"roll", PoseKind::roll},
                          {"attack", PoseKind::attack},
                          {"fallWall", PoseKind::tumble},
                          {"fall", PoseKind::fall},
                          {"death", PoseKind::death},
                          {"Dead", PoseKind::death},
                          {"", PoseKind::idle},
                          {"celebrate", PoseKind::idle}})
        EXPECT_EQ(pose_kind(c.name), c.kind) << c.name;
}

TEST(Poses, PartsAreFoundByTheirNamesInEitherOrder) {
    struct Case {
        const char* name;
        Part part;
    };
    for (const Case& c : {Case{"Body", Part::body},
                          {"LeftLeg", Part::left_leg},
                          {"LegLeft", Part::left_leg},
                          {"arm_right", Part::right_arm},
                          {"HandLeft", Part::left_arm},
                          {"FootRight", Part::right_foot},
                          {"Tail", Part::tail},
                          {"Torso", Part::none},
                          {"EyeLeft", Part::none}})
        EXPECT_EQ(part_from_name(c.name), c.part) << c.name;
}

// A model 2 tall, 0.6 wide, its feet at the origin.
const Vec3 kMin{-0.3f, 0, -0.3f}, kMax{0.3f, 2, 0.3f};
const Vec3 kTop{0, 2, 0};

TEST(Poses, ADeadModelLiesOnTheGround) {
    const PoseOffset o = model_pose(PoseKind::death, 1.0f, kMin, kMax, false);
    const Vec3 top = apply(o, kTop);
    EXPECT_NEAR(top.y, 0.3f, 1e-3f);  // its side on the ground, half its width up
    EXPECT_LT(top.x, -1.9f);
    // No corner goes below the ground.
    for (Vec3 corner : {kMin, kMax, Vec3{kMin.x, kMax.y, kMin.z}, Vec3{kMax.x, kMin.y, kMax.z}})
        EXPECT_GE(apply(o, corner).y, -1e-3f);
    // It falls over, not at once.
    EXPECT_GT(apply(model_pose(PoseKind::death, 0.1f, kMin, kMax, false), kTop).y, 1);
}

TEST(Poses, RollingSpinsTheModelAboutItsMiddle) {
    const Vec3 a = apply(model_pose(PoseKind::roll, 0.125f, kMin, kMax, false), kTop);  // a quarter turn
    EXPECT_NEAR(a.y, 1, 1e-3f);
    EXPECT_NEAR(a.z, 1, 1e-3f);  // the head goes forwards first
    const Vec3 b = apply(model_pose(PoseKind::roll, 0.25f, kMin, kMax, false), kTop);
    EXPECT_NEAR(b.y, 0, 1e-3f);
}

TEST(Poses, AnAttackTurnsOnceAndStops) {
    const Vec3 nose{0, 1, 0.3f};
    const Vec3 mid = apply(model_pose(PoseKind::attack, 0.1f, kMin, kMax, false), nose);
    EXPECT_GT(std::fabs(mid.x), 0.05f);
    const Vec3 done = apply(model_pose(PoseKind::attack, 1.0f, kMin, kMax, false), nose);
    EXPECT_NEAR(done.x, nose.x, 1e-3f);
    EXPECT_NEAR(done.z, nose.z, 1e-3f);
}

TEST(Poses, RunningLeansForwardMoreThanWalking) {
    const float walk = apply(model_pose(PoseKind::walk, 0.3f, kMin, kMax, false), kTop).z;
    const float run = apply(model_pose(PoseKind::run, 0.3f, kMin, kMax, false), kTop).z;
    EXPECT_GT(walk, 0);
    EXPECT_GT(run, walk + 0.2f);
    // With a body part, the body leans and the whole model stays upright.
    EXPECT_TRUE(model_pose(PoseKind::run, 0.3f, kMin, kMax, true).identity());
    EXPECT_FALSE(part_pose(PoseKind::run, Part::body, 0.3f, 0.5f, 2).identity());
}

TEST(Poses, LegsSwingOppositeWaysWhileWalking) {
    const Vec3 foot{0, -0.5f, 0};  // the bottom end of a leg hanging from its top at 0.5
    for (float t : {0.1f, 0.2f, 0.4f}) {
        const float left = apply(part_pose(PoseKind::walk, Part::left_leg, t, 0.5f, 2), foot).z;
        const float right = apply(part_pose(PoseKind::walk, Part::right_leg, t, 0.5f, 2), foot).z;
        EXPECT_NEAR(left, -right, 1e-4f) << t;
        EXPECT_GT(std::fabs(left), 0.05f) << t;
    }
    // The top end stays on the hip.
    const Vec3 hip = apply(part_pose(PoseKind::walk, Part::left_leg, 0.2f, 0.5f, 2), {0, 0.5f, 0});
    EXPECT_NEAR(hip.y, 0.5f, 1e-5f);
    EXPECT_NEAR(hip.z, 0, 1e-5f);
}

TEST(Poses, StandingStillMovesNoLimb) {
    for (Part p : {Part::left_leg, Part::right_leg, Part::left_foot, Part::none})
        EXPECT_TRUE(part_pose(PoseKind::idle, p, 0.7f, 0.5f, 2).identity()) << static_cast<int>(p);
}

}  // namespace
}  // namespace tamburo::test
