// The navigation agent walks a creature straight to its destination on the
// ground, turning to face its way, and reports its speed.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/scene/nav_agent.h"

namespace tamburo {
namespace {

// Members are built in the order written: the engine, then its scene, then the whale and its
// agent, so each initializer may use those above it. SetUp then lifts the whale to a height of 2
// and sets a speed of 2 units a second.
class NavAgents : public ::testing::Test {
protected:
    void SetUp() override {
        Log::set_echo(false);
        whale->set_position({0, 2, 0});
        agent->speed = 2;
    }
    // At 0.05 s a tick, 20 frames make one second of game time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(kDt);
    }
    static constexpr float kDt = 0.05f;
    Engine engine{{TAMBURO_CONTENT_DIR, "", 1, true}};
    Scene& scene = engine.start_empty_scene();
    Object* whale = scene.create("Whale");
    NavMeshAgent* agent = whale->add_component<NavMeshAgent>();
};

TEST_F(NavAgents, WalksStraightAtItsSpeedKeepingItsHeight) {
    agent->set_destination({3, 0, 4});  // 5 away on the ground
    EXPECT_TRUE(agent->has_path());
    EXPECT_FLOAT_EQ(agent->remaining_distance(), 5);
    // One unit along the 3-4-5 direction (0.6, 0, 0.8) is walked, which leaves 4 of the 5.
    frames(10);  // 0.5 s at 2 units a second
    EXPECT_NEAR(whale->position().x, 0.6f, 1e-4f);
    EXPECT_NEAR(whale->position().z, 0.8f, 1e-4f);
    EXPECT_FLOAT_EQ(whale->position().y, 2);
    EXPECT_NEAR(agent->velocity().length(), 2, 1e-4f);
    EXPECT_NEAR(agent->remaining_distance(), 4, 1e-4f);
}

TEST_F(NavAgents, ArrivesWithoutOvershootingAndThenStands) {
    agent->set_destination({0, 0, 1});
    // The single unit takes 10 frames; the other 10 would show an overshoot or a leftover speed.
    frames(20);
    EXPECT_NEAR(whale->position().z, 1, 1e-5f);
    EXPECT_FALSE(agent->has_path());
    EXPECT_EQ(agent->velocity(), Vec3());
    EXPECT_NEAR(agent->remaining_distance(), 0, 1e-5f);
}

TEST_F(NavAgents, StopsAtTheStoppingDistance) {
    agent->stopping_distance = 0.5f;
    agent->set_destination({0, 0, 3});
    // Walking ends 0.5 short of 3, after 2.5 units or 25 of these 40 frames.
    frames(40);
    EXPECT_NEAR(whale->position().z, 2.5f, 1e-4f);
    EXPECT_FALSE(agent->has_path());
}

TEST_F(NavAgents, TurnsTowardsItsWayAtItsAngularSpeed) {
    agent->angular_speed = 90;
    agent->set_destination({10, 0, 0});  // to the right: a quarter turn from facing +z
    frames(10);                          // 0.5 s: half of the quarter turn
    EXPECT_NEAR(angle(whale->forward(), Vec3::right()), 45, 0.5f);
    // With these 20 frames 1.5 s have passed, enough for 135 degrees, so turning beyond the goal
    // would show.
    frames(20);
    EXPECT_NEAR(angle(whale->forward(), Vec3::right()), 0, 0.5f);
}

TEST_F(NavAgents, StandsWhenStoppedWhilePausedOrWithoutADestination) {
    frames(3);
    EXPECT_EQ(whale->position(), Vec3(0, 2, 0));
    agent->set_destination({0, 0, 10});
    agent->is_stopped = true;
    frames(3);
    EXPECT_EQ(whale->position(), Vec3(0, 2, 0));
    EXPECT_EQ(agent->velocity(), Vec3());
    agent->is_stopped = false;
    engine.time.time_scale = 0;
    frames(3);
    EXPECT_EQ(whale->position(), Vec3(0, 2, 0));
    engine.time.time_scale = 1;
    // The destination set before the stop and the pause is still in force.
    frames(1);
    EXPECT_GT(whale->position().z, 0);
    agent->reset_path();
    Vec3 at = whale->position();
    frames(3);
    EXPECT_EQ(whale->position(), at);
}

TEST_F(NavAgents, AnInactiveAgentDoesNotWalk) {
    agent->set_destination({0, 0, 10});
    whale->set_active(false);
    frames(5);
    EXPECT_EQ(whale->position(), Vec3(0, 2, 0));
    whale->set_active(true);
    // The destination outlives the switch-off, and the time spent inactive is not caught up: 5
    // frames at 2 units a second give 0.5.
    frames(5);
    EXPECT_NEAR(whale->position().z, 0.5f, 1e-4f);
}

TEST_F(NavAgents, RefusesADestinationThatIsNotAPoint) {
    EXPECT_FALSE(agent->set_destination({NAN, 0, 0}));
    EXPECT_FALSE(agent->has_path());
}

}  // namespace
}  // namespace tamburo
