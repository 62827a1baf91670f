/*
 * Builds small scenes of floors, balls, boxes and trigger zones, advances them by fixed amounts of
 * time and checks where bodies end up, whether they sleep and which contacts were reported.
 * Helpers on the shared fixture make the objects and move time on. Recorder components, added
 * before time runs, collect callbacks for the checks that follow. The parameterised suites hold
 * their cases as named functions: the fixture first brings the scene to rest, the function changes
 * one thing, and the same checks then judge the result. Because of this a case depends on the
 * settled start that its fixture asserts.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/mesh_renderer.h"
#include "support/engine_fixture.h"

namespace tamburo {
namespace {

// Writes down every contact callback its object gets.
class ContactRecorder : public Behaviour {
    TAMBURO_COMPONENT(ContactRecorder)
public:
    // Copies of the contacts in the order they came. Tests clear this list when an earlier landing
    // must not be counted with what follows.
    std::vector<Collision> hits;
    std::vector<Collider*> triggers;
    // Optional hook for tests that change the scene from inside a callback. It stays empty unless
    // a test sets it.
    std::function<void(const Collision&)> then;

protected:
    // The hit is stored before the hook runs, so a hook that destroys or switches off an object
    // cannot keep this contact out of the count.
    void on_collision_enter(const Collision& c) override {
        hits.push_back(c);
        if (then) then(c);
    }
    // Keeps the address of the other collider, so an entry can be compared with a known collider
    // for as long as that one lives.
    void on_trigger_enter(Collider& other) override { triggers.push_back(&other); }
};

// Sets a horizontal velocity every frame, as the hero's controller does.
class Runner : public Behaviour {
    TAMBURO_COMPONENT(Runner)
public:
    // The x and z speeds to hold. The y part is not used, see update().
    Vec3 run;

protected:
    void update() override {
        // The object must also carry a Rigidbody, since the pointer is used as it comes.
        auto* rb = object().get_component<Rigidbody>();
        // The vertical speed is read back and written again unchanged, so gravity and the floor
        // keep their say. With run = {3, 0, 0} and a body falling at 2 m/s, the write is {3, -2,
        // 0}.
        const Vec3 v = rb->velocity();
        rb->set_velocity({run.x, v.y, run.z});
    }
};

// Moves its object a fixed distance every frame, as code-moved obstacles do.
class Mover : public Behaviour {
    TAMBURO_COMPONENT(Mover)
public:
    // Distance per frame, not per second: 0.02 at 60 frames a second is 1.2 m/s.
    Vec3 step;

protected:
    // The position is written even when the step is zero. The tests of still kinematic bodies rely
    // on that repeated write of the same placement.
    void update() override { object().set_position(object().position() + step); }
};

// Helpers shared by the suites below. The objects they return belong to the scene, so tests end
// them with destroy() and do not delete them.
class PhysicsTest : public test::EngineTest {
protected:
    // A 20 x 1 x 20 slab whose top is at y = 0.
    Object* floor() {
        // No Rigidbody is added, which makes the slab a fixed collider: bodies land on it and it
        // does not fall.
        Object* o = create_primitive(*scene, PrimitiveType::cube, "Floor");
        o->set_local_scale({20, 1, 20});
        // The centre sits half the thickness down: -0.5 + 0.5 puts the top at 0, so heights in the
        // tests can be read as heights above the floor.
        o->set_position({0, -0.5f, 0});
        return o;
    }
    // The sphere has a radius of 0.5, so a ball at rest on the floor has its centre at y = 0.5.
    // Many expected heights below come from this.
    Object* ball(Vec3 at, float mass = 1) {
        Object* o = create_primitive(*scene, PrimitiveType::sphere, "Ball");
        o->set_position(at);
        o->add_component<Rigidbody>()->set_mass(mass);
        return o;
    }
    // A 1 m box with a body of 1 kg.
    Object* box(const std::string& name, Vec3 at) {
        Object* o = create_primitive(*scene, PrimitiveType::cube, name);
        o->set_position(at);
        // Unlike in ball(), no mass is written, so the box keeps the default of the body.
        o->add_component<Rigidbody>();
        return o;
    }
    // A body that floats where it is put.
    Rigidbody* floating(Vec3 at, float mass = 1) {
        // Built on ball(), so it has a solid sphere collider too. Tests that put several at one
        // place destroy the previous one first, or the two would push each other apart.
        auto* rb = ball(at, mass)->get_component<Rigidbody>();
        rb->set_use_gravity(false);
        return rb;
    }
    // One fixed step exactly (the default fixed step is 0.02 s).
    void step() { engine.tick(engine.time.fixed_delta_time); }
    // Turns seconds into whole frames at 60 a second, so 3.7 becomes 222 and 0.25 becomes 15.
    // Rounding matters because a product a hair below a whole number would lose a frame if it were
    // cut off.
    void run_for(float s) { frames(int(std::lround(s * 60))); }
    PhysicsWorld& world() { return scene->system<PhysicsWorld>(); }
};

TEST_F(PhysicsTest, SphereDroppedOnABoxReportsCollisionEnterOnceToBoth) {
    Object* ground = floor();
    Object* b = ball({0, 2, 0});
    auto* ground_log = ground->add_component<ContactRecorder>();
    auto* ball_log = b->add_component<ContactRecorder>();
    // The underside of the ball starts 1.5 m above the floor. Two seconds cover the fall and a
    // spell of lying still, in which a repeated report would show up in the counts.
    run_for(2);

    // ASSERT and not EXPECT: the lines below read hits[0], which must not happen on an empty list.
    ASSERT_EQ(ball_log->hits.size(), 1u);
    ASSERT_EQ(ground_log->hits.size(), 1u);
    EXPECT_EQ(ball_log->hits[0].other, ground);
    // A Collision names both the other object and the collider of it that was touched.
    EXPECT_EQ(ball_log->hits[0].collider, ground->get_component<Collider>());
    EXPECT_EQ(ground_log->hits[0].other, b);
    // Normals point from the other object towards the one told.
    EXPECT_GT(ball_log->hits[0].normal.y, 0.9f);
    EXPECT_LT(ground_log->hits[0].normal.y, -0.9f);
    // The contact point lies on the surface of the floor, at y = 0, and not at the centre of the
    // ball at 0.5.
    EXPECT_NEAR(ball_log->hits[0].point.y, 0, 0.05f);
    // The ball rests on the floor and nothing is reported while it lies there.
    EXPECT_NEAR(b->position().y, 0.5f, 0.05f);
    // A contact between two solid colliders goes to the collision callback and leaves the trigger
    // list empty.
    EXPECT_TRUE(ball_log->triggers.empty());
}

TEST_F(PhysicsTest, PairThatPartsAndTouchesAgainReportsAgain) {
    floor();
    Object* b = ball({0, 1, 0});
    auto* log = b->add_component<ContactRecorder>();
    run_for(1);
    // The first landing has to be in the log before the ball is lifted, so that the total of 2
    // below means one report for each landing.
    ASSERT_EQ(log->hits.size(), 1u);
    b->set_position({0, 2, 0});  // lifted by code: a teleport
    run_for(1);
    // The count runs on from the first landing. It would stay at 1 if the world still held the
    // pair as touching after the teleport.
    EXPECT_EQ(log->hits.size(), 2u);
}

TEST_F(PhysicsTest, RollingAndStackedBodiesReportTheirLandingOnce) {
    Object* ground = floor();
    auto* ground_log = ground->add_component<ContactRecorder>();
    // The balls start at x = -4, -2, 0 and 2, so they are 2 m apart and 1 m wide and do not touch.
    // At 2.5 m/s for 4 s they cover at most 10 m, from z = -4 to 6, and the floor reaches to z =
    // 10.
    for (int i = 0; i < 4; ++i)
        ball({float(i) * 2 - 4, 0.5f, -4})->get_component<Rigidbody>()->set_velocity({0, 0, 2.5f});
    // A crate on the floor with a ball lying on it.
    Object* crate = create_primitive(*scene, PrimitiveType::cube, "Crate");
    crate->set_position({0, 0.5f, 6});
    crate->add_component<Rigidbody>();
    Object* top = ball({0, 1.5f, 6});
    auto* top_log = top->add_component<ContactRecorder>();
    run_for(4);

    // Four rolling balls and the crate make five. The ball on the crate does not touch the floor.
    // A rolling ball touches at new points all the time, yet it remains one pair.
    EXPECT_EQ(ground_log->hits.size(), 5u);
    EXPECT_EQ(top_log->hits.size(), 1u);
}

TEST_F(PhysicsTest, BodyWhoseColliderTurnsIntoATriggerFallsThroughTheFloor) {
    floor();
    Object* b = ball({0, 0.5f, 0});
    auto* log = b->add_component<ContactRecorder>();
    // The ball must lie on the floor before its collider changes, so that the test covers a pair
    // that is already touching.
    run_for(0.5f);
    ASSERT_NEAR(b->position().y, 0.5f, 0.05f);

    // The contact stops holding the ball up, while the same pair is now reported as a trigger
    // pair.
    b->get_component<Collider>()->set_trigger(true);
    run_for(2);
    // A height of -3 is well below the slab, whose underside is at -1, so the ball has gone right
    // through it.
    EXPECT_LT(b->position().y, -3);
    // The floor it was lying on is entered as a trigger once.
    EXPECT_EQ(log->triggers.size(), 1u);

    // Solid again, it lands on a floor below.
    Object* lower = floor();
    // floor() puts the top at y = 0, so a centre of -30.5 puts it at -30 and the ball comes to
    // rest at -29.5. The slab must lie deeper than the ball has fallen in the 2 s before, or there
    // would be nothing to land on.
    lower->set_position({0, -30.5f, 0});
    b->get_component<Collider>()->set_trigger(false);
    run_for(4);
    EXPECT_NEAR(b->position().y, -29.5f, 0.05f);
}

TEST_F(PhysicsTest, TriggerEnterOncePerPairToBoth) {
    floor();
    Object* zone = create_primitive(*scene, PrimitiveType::cube, "Zone");
    // The zone fills y = 2.5 to 3.5, between the start of the ball at 6 and the floor, so the ball
    // has to cross it.
    zone->set_position({0, 3, 0});
    zone->get_component<Collider>()->set_trigger(true);
    auto* zone_log = zone->add_component<ContactRecorder>();
    Object* b = ball({0, 6, 0});
    auto* ball_log = b->add_component<ContactRecorder>();
    run_for(2);

    ASSERT_EQ(zone_log->triggers.size(), 1u);
    ASSERT_EQ(ball_log->triggers.size(), 1u);
    EXPECT_EQ(zone_log->triggers[0], b->get_component<Collider>());
    EXPECT_EQ(ball_log->triggers[0], zone->get_component<Collider>());
    // A trigger volume gets no collision callback even though a solid body went through it.
    EXPECT_TRUE(zone_log->hits.empty());
    EXPECT_EQ(ball_log->hits.size(), 1u);  // the floor, through the zone
    EXPECT_NEAR(b->position().y, 0.5f, 0.05f);

    // Fixed colliders never meet: moving the zone onto the floor by code reports nothing.
    zone->set_position({5, 0, 5});
    run_for(0.5f);
    // The one entry is still the ball from before. At y = 0 the zone reaches 0.5 m into the slab,
    // so the two do overlap.
    EXPECT_EQ(zone_log->triggers.size(), 1u);
}

// What code moves and must meet a zone or a wall carries a kinematic body:
// moved a little every frame, it enters the trigger volume and touches the
// fixed collider, and each callback comes once to each side.
TEST_F(PhysicsTest, KinematicBodyMovedByCodeMeetsZonesAndFixedColliders) {
    Object* zone = create_primitive(*scene, PrimitiveType::cube, "Zone");
    zone->set_local_scale({1, 2, 2});
    // The zone spans x = 1.5 to 2.5. The mover is 1 m wide, so it overlaps the zone from about x =
    // 1, some 50 frames in, until about x = 3.
    zone->set_position({2, 1, 0});
    zone->get_component<Collider>()->set_trigger(true);
    auto* zone_log = zone->add_component<ContactRecorder>();
    Object* wall = create_primitive(*scene, PrimitiveType::cube, "Wall");
    wall->set_local_scale({0.5f, 2, 2});
    wall->set_position({5, 1, 0});
    auto* wall_log = wall->add_component<ContactRecorder>();

    Object* mover = create_primitive(*scene, PrimitiveType::cube, "Mover");
    mover->set_position({0, 1, 0});
    // Being kinematic, the mover is not pulled down, so the scene needs no floor and the mover
    // keeps its height of 1.
    mover->add_component<Rigidbody>()->set_kinematic(true);
    mover->add_component<Mover>()->step = {0.02f, 0, 0};
    auto* mover_log = mover->add_component<ContactRecorder>();
    run_for(3.7f);  // 222 frames: from x = 0 to 4.44, into the wall (its face at x = 4.75 meets the mover at 4.25)
    ASSERT_GT(mover->position().x, 4.3f) << "code moves it; nothing stops a kinematic body";

    ASSERT_EQ(zone_log->triggers.size(), 1u);
    ASSERT_EQ(mover_log->triggers.size(), 1u);
    EXPECT_EQ(zone_log->triggers[0], mover->get_component<Collider>());
    EXPECT_EQ(mover_log->triggers[0], zone->get_component<Collider>());
    ASSERT_EQ(wall_log->hits.size(), 1u);
    ASSERT_EQ(mover_log->hits.size(), 1u);
    EXPECT_EQ(wall_log->hits[0].other, mover);
    EXPECT_EQ(mover_log->hits[0].other, wall);
    // The fixed wall is solid, so it is told through the collision callback although the body that
    // meets it is kinematic.
    EXPECT_TRUE(wall_log->triggers.empty());
    EXPECT_TRUE(zone_log->hits.empty());
}

TEST_F(PhysicsTest, ChildColliderOfABodyFollowsItAndMeetsFixedZones) {
    floor();
    Object* zone = create_primitive(*scene, PrimitiveType::cube, "Zone");
    zone->set_local_scale({4, 1, 4});
    zone->set_position({0, 3, 0});
    zone->get_component<Collider>()->set_trigger(true);
    auto* zone_log = zone->add_component<ContactRecorder>();

    // The ball starts above the zone, which spans y = 2.5 to 3.5, and falls through it to the
    // floor.
    Object* b = ball({0, 8, 0});
    // A sensor hanging inside the body: it must not hold the body up or push it.
    Object* sensor = scene->create("Sensor", b);
    // Local -0.2 on a ball resting at 0.5 gives the sensor a height of 0.3, which is checked
    // below. The ball must not roll over on the way, or the offset would point elsewhere.
    sensor->set_local_position({0, -0.2f, 0});
    auto* sensor_collider = sensor->add_component<SphereCollider>();
    // With radius 0.3 the lowest point of the sensor is -0.2 - 0.3 = -0.5 from the centre of the
    // ball, level with the lowest point of the ball itself.
    sensor_collider->radius = 0.3f;
    sensor_collider->set_trigger(true);
    // The sensor has no body of its own. Its collider belongs to the nearest thing that has one,
    // here the parent.
    EXPECT_EQ(sensor_collider->attached_rigidbody(), b->get_component<Rigidbody>());
    run_for(2.5f);

    EXPECT_NEAR(b->position().y, 0.5f, 0.05f);
    // A sideways shift would show that the sensor pushes against the body that carries it.
    EXPECT_NEAR(b->position().x, 0, 1e-3f);
    EXPECT_NEAR(sensor->position().y, 0.3f, 0.05f);
    // The zone felt the ball and its sensor, once each.
    ASSERT_EQ(zone_log->triggers.size(), 2u);
    // Ball and sensor have their lowest points at the same height and so reach the zone together.
    // The test fixes the order in that case: the collider made first is reported first.
    EXPECT_EQ(zone_log->triggers[1], sensor_collider);
}

TEST_F(PhysicsTest, HeroRunsAtTheVelocitySetEveryFrameAndStaysUpright) {
    floor();
    Object* hero = scene->create("Hero");
    auto* capsule = hero->add_component<CapsuleCollider>();
    // The capsule is raised by 1 so that the position of the object is at its feet. On the floor
    // the hero therefore stands at y = 0, not at half its height.
    capsule->center = {0, 1, 0};
    auto* rb = hero->add_component<Rigidbody>();
    // Without frozen rotation a capsule pushed along the floor could tip over. This is a plain
    // field, so settings_changed() is called after the write.
    rb->freeze_rotation = true;
    rb->settings_changed();
    hero->add_component<Runner>()->run = {3, 0, 0};
    // Half a second passes before the measurement, which keeps the landing and the start of the
    // run out of it.
    run_for(0.5f);
    const float x0 = hero->position().x;
    run_for(1);

    // 3 m/s for 1 s must give 3 m. Too small a distance would mean that friction eats the speed
    // between the writes.
    EXPECT_NEAR(hero->position().x - x0, 3, 0.1f);
    EXPECT_NEAR(hero->position().y, 0, 0.05f);  // the feet on the floor
    // Compared with the identity rotation, so this also fails if the hero turns about its own
    // axis.
    EXPECT_LT(angle(hero->rotation(), Quat::identity()), 0.01f);
}

TEST_F(PhysicsTest, GroundRayFromInsideTheCapsuleHitsTheFloorAndNotTheCapsule) {
    Object* ground = floor();
    Object* hero = scene->create("Hero");
    auto* capsule = hero->add_component<CapsuleCollider>();
    capsule->center = {0, 1, 0};
    hero->add_component<Rigidbody>()->freeze_rotation = true;
    run_for(1);

    RaycastHit hit;
    // The ray starts 5 cm above the feet, inside the capsule, and ends 5 cm below them. The
    // capsule is passed as the collider to leave out, otherwise it could hide the floor.
    ASSERT_TRUE(physics::raycast(*scene, hero->position() + Vec3{0, 0.05f, 0}, Vec3::down(), 0.1f, hit, capsule));
    EXPECT_EQ(hit.object, ground);
    EXPECT_NEAR(hit.point.y, 0, 0.01f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);

    // In the air the same ray finds nothing.
    hero->set_position({0, 2, 0});
    // The ray now runs from y = 2.05 to 1.95, far above the floor. No step has run since the move,
    // so the query works with the new position of the hero.
    EXPECT_FALSE(physics::raycast(*scene, hero->position() + Vec3{0, 0.05f, 0}, Vec3::down(), 0.1f, hit, capsule));
}

TEST_F(PhysicsTest, RayIgnoresTriggersAndStopsAtTheNearestSolid) {
    Object* zone = create_primitive(*scene, PrimitiveType::cube, "Zone");
    zone->get_component<Collider>()->set_trigger(true);
    // The zone lies across the ray at z = 2.5 to 3.5, in front of both walls, so a ray that did
    // not skip triggers would stop there.
    zone->set_position({0, 0, 3});
    Object* near_wall = create_primitive(*scene, PrimitiveType::cube, "Near");
    near_wall->set_position({0, 0, 6});
    create_primitive(*scene, PrimitiveType::cube, "Far")->set_position({0, 0, 9});

    RaycastHit hit;
    ASSERT_TRUE(world().raycast({0, 0, 0}, Vec3::forward(), 20, hit));
    EXPECT_EQ(hit.object, near_wall);
    // The wall is 1 m thick around z = 6, so its near face is at 5.5.
    EXPECT_NEAR(hit.distance, 5.5f, 2e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    // A length of 5 passes through the zone and ends half a metre short of the wall, so there is
    // nothing solid to report.
    EXPECT_FALSE(world().raycast({0, 0, 0}, Vec3::forward(), 5, hit));
    // A direction of zero length gives no hit, even with colliders in the scene.
    EXPECT_FALSE(world().raycast({0, 0, 0}, Vec3::zero(), 20, hit));
}

TEST_F(PhysicsTest, OverlapSphereFindsEveryColliderTouchingItTriggersIncluded) {
    Object* inside = create_primitive(*scene, PrimitiveType::cube, "Inside");
    inside->set_position({1.4f, 0, 0});  // near face at 0.9
    // The near face is at 1.6 - 0.5 = 1.1, just outside the sphere of radius 1.
    create_primitive(*scene, PrimitiveType::cube, "Outside")->set_position({1.6f, 0, 0});
    Object* trigger = create_primitive(*scene, PrimitiveType::cube, "Trigger");
    trigger->set_position({-1.4f, 0, 0});
    trigger->get_component<Collider>()->set_trigger(true);
    // The lowest point of the ball is at 1.45 - 0.5 = 0.95, just inside the sphere.
    Object* body = ball({0, 1.45f, 0});
    Object* off = create_primitive(*scene, PrimitiveType::cube, "Off");
    // This cube stays at the origin, in the middle of the sphere, so being switched off is what
    // keeps it out of the result.
    off->set_active(false);

    // No step has run yet: the query already knows the colliders that were just made.
    auto found = physics::overlap_sphere(*scene, Vec3::zero(), 1);
    ASSERT_EQ(found.size(), 3u);
    // The results come in the order in which the colliders were made, which callers that act on
    // them one by one can notice.
    EXPECT_EQ(&found[0]->object(), inside);
    EXPECT_EQ(&found[1]->object(), trigger);
    EXPECT_EQ(&found[2]->object(), body);
    EXPECT_EQ(found[2]->attached_rigidbody(), body->get_component<Rigidbody>());
    // A fixed collider has no body, so the pointer is null and callers must check it, as the
    // explosion tests do.
    EXPECT_EQ(found[0]->attached_rigidbody(), nullptr);
}

// Without a name given, the object is named after its type. Both shapes are 1 m across: a box of
// size one and a sphere of radius 0.5.
TEST_F(PhysicsTest, PrimitivesCarryAMeshAndAUnitCollider) {
    Object* cube = create_primitive(*scene, PrimitiveType::cube);
    Object* sphere = create_primitive(*scene, PrimitiveType::sphere);
    EXPECT_EQ(cube->name, "Cube");
    EXPECT_EQ(sphere->name, "Sphere");
    EXPECT_EQ(cube->get_component<MeshRenderer>()->mesh, "cube");
    EXPECT_EQ(sphere->get_component<MeshRenderer>()->mesh, "sphere");
    ASSERT_NE(cube->get_component<BoxCollider>(), nullptr);
    EXPECT_EQ(cube->get_component<BoxCollider>()->size, Vec3::one());
    ASSERT_NE(sphere->get_component<SphereCollider>(), nullptr);
    EXPECT_EQ(sphere->get_component<SphereCollider>()->radius, 0.5f);
}

struct ExplosionCase {
    const char* name;
    Vec3 body;
    // How far the centre is lowered when the direction of the push is worked out. The strength
    // still goes by the distance to the real centre.
    float upwards;
    Vec3 velocity;  // after the push, mass 2, force 10, radius 5, impulse
};

TEST_F(PhysicsTest, ExplosionPushFallsOffWithDistanceAndTiltsUpwards) {
    // At distance 2 of radius 5 the push keeps 1 - 2/5 = 0.6 of its strength: 10 * 0.6 = 6,
    // divided by mass 2 gives 3 m/s. With the centre lowered by 2 the direction from (0, -2, 0) to
    // (2, 0, 0) is diagonal, so x and y each get 3 / sqrt(2).
    const float s = 3 / std::sqrt(2.0f);
    const ExplosionCase cases[] = {
        {"at distance 2 along x", {2, 0, 0}, 0, {3, 0, 0}},
        {"lowered centre tilts the push up", {2, 0, 0}, 2, {s, s, 0}},
        {"below the centre, pushed down", {0, -2, 0}, 0, {0, -3, 0}},
        {"beyond the radius, untouched", {6, 0, 0}, 5, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Rigidbody* rb = floating(c.body, 2);
        rb->add_explosion_force(10, Vec3::zero(), 5, c.upwards, ForceMode::impulse);
        // Read without a step in between, because an impulse changes the velocity at once.
        const Vec3 v = rb->velocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-4f) << c.name;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-4f) << c.name;
        EXPECT_NEAR(v.z, c.velocity.z, 1e-4f) << c.name;
        rb->object().destroy();
    }
}

TEST_F(PhysicsTest, ExplosionThrowsTheBodiesAroundABarrelAndLeavesFarOnes) {
    // As a barrel breaks: the query finds the colliders in range and pushes their bodies.
    floor();
    std::vector<Object*> near_bodies;
    // The balls stand at x = -1, 0 and 1 with z = 1, so the blast at the origin drives them
    // towards greater z.
    for (int i = 0; i < 3; ++i) near_bodies.push_back(ball({float(i) - 1, 0.5f, 1}));
    // The near side of this ball is at x = 7.5, outside the radius of 5, so the query does not
    // return it.
    Object* far_body = ball({8, 0.5f, 0});
    run_for(0.5f);
    const Vec3 centre{0, 0.5f, 0};
    // The query also returns the floor, which has no body and is passed over. Each ball has one
    // collider and is therefore pushed once; a body with several would be pushed once for each
    // that is found.
    for (Collider* c : physics::overlap_sphere(*scene, centre, 5))
        if (Rigidbody* rb = c->attached_rigidbody()) rb->add_explosion_force(5, centre, 5, 5, ForceMode::impulse);
    // A short wait, so the balls are looked at while they are still in the air.
    run_for(0.25f);

    for (Object* o : near_bodies) {
        EXPECT_GT(o->position().y, 1) << "thrown up";
        EXPECT_GT(o->position().z, 1.1f) << "and away";
    }
    EXPECT_NEAR(far_body->position().y, 0.5f, 0.01f);
    EXPECT_NEAR(far_body->position().x, 8, 0.01f);
}

struct ForceCase {
    ForceMode mode;
    float after_one_step;  // velocity along x for f = 4 on a body of mass 2
};

TEST_F(PhysicsTest, AddForceModesChangeVelocityAsDocumented) {
    // With a step of 0.02 s the expected speeds are 4 / 2 * 0.02 = 0.04 for a force and 4 * 0.02 =
    // 0.08 for an acceleration, which leaves mass out. An impulse gives 4 / 2 = 2 and a velocity
    // change the full 4.
    const float dt = engine.time.fixed_delta_time;
    const ForceCase cases[] = {
        {ForceMode::force, 4 / 2.0f * dt},
        {ForceMode::acceleration, 4 * dt},
        {ForceMode::impulse, 4 / 2.0f},
        {ForceMode::velocity_change, 4},
    };
    for (const auto& c : cases) {
        Rigidbody* rb = floating({0, 0, 0}, 2);
        rb->add_force({4, 0, 0}, c.mode);
        // A force or an acceleration acts over time, so it takes a step to show in the velocity.
        step();
        EXPECT_NEAR(rb->velocity().x, c.after_one_step, 1e-5f) << int(c.mode);
        // A force lasts one step only.
        step();
        // The speed must be the same after the second step. A force that was kept would have
        // doubled it, from 0.04 to 0.08.
        EXPECT_NEAR(rb->velocity().x, c.after_one_step, 1e-5f) << int(c.mode);
        rb->object().destroy();
        // destroy() does its work during a tick. A tick of zero length clears the old body away
        // without moving the world on, so it cannot collide with the next one at the same place.
        engine.tick(0);  // gone before the next case
    }
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForces) {
    Rigidbody* rb = floating({0, 0, 0});
    rb->set_kinematic(true);
    // On an ordinary body this would give 10 m/s, or 5 m in the half second below. Gravity is off
    // as well, so any movement would come from the pushes.
    rb->add_force({0, 10, 0}, ForceMode::velocity_change);
    rb->add_explosion_force(10, {0, -1, 0}, 5);
    run_for(0.5f);
    // Compared exactly and without a tolerance: the body must not have moved at all.
    EXPECT_EQ(rb->object().position(), Vec3::zero());
}

TEST_F(PhysicsTest, ColliderMovedByCodeIsHitAtItsNewPlace) {
    Object* box = create_primitive(*scene, PrimitiveType::cube, "Box");
    RaycastHit hit;
    // This first ray finds the box at its old place, so the world already holds the collider when
    // it is moved.
    ASSERT_TRUE(world().raycast({0, 5, 0}, Vec3::down(), 10, hit));
    box->set_position({5, 0, 0});
    // Seen at once by queries, before any step.
    EXPECT_FALSE(world().raycast({0, 5, 0}, Vec3::down(), 10, hit));
    ASSERT_TRUE(world().raycast({5, 5, 0}, Vec3::down(), 10, hit));
    EXPECT_EQ(hit.object, box);

    // A child collider follows its parent.
    Object* parent = scene->create("Parent");
    Object* child = create_primitive(*scene, PrimitiveType::cube, "Child");
    // The child is not moved itself below. Its collider has to follow from the move of the parent
    // alone.
    child->set_parent(parent);
    parent->set_position({0, 0, 7});
    run_for(0.1f);
    ASSERT_TRUE(world().raycast({0, 5, 7}, Vec3::down(), 10, hit));
    EXPECT_EQ(hit.object, child);

    // And bodies meet it there.
    Object* b = ball({0, 3, 7});
    run_for(1.5f);
    // The top of the child is at 0.5 and the ball adds its radius of 0.5.
    EXPECT_NEAR(b->position().y, 1, 0.05f);
}

struct ShapeCase {
    const char* name;
    // Adds a collider to a fresh object at the origin and then changes its fields or the scale of
    // the object, so the change comes after the collider was made.
    std::function<void(Object&)> make;
    // NAN stands for a ray that must miss.
    float top;  // height where a ray from above meets the shape at x = 0.8
};

// The ray at x = 0.8 passes a unit box, which ends at 0.5, and meets the wider shapes. A sphere of
// radius 1 has its surface at sqrt(1 - 0.64) = 0.6 there. The capsule, doubled in width to radius
// 1 and 4 high, has the centre of its cap at y = 1, so the ray meets it at 1.6.
TEST_F(PhysicsTest, ShapesFollowTheirFieldsAndTheObjectScale) {
    const ShapeCase cases[] = {
        {"unit box: missed at x = 0.8", [](Object& o) { o.add_component<BoxCollider>(); }, NAN},
        {"box scaled by the object",
         [](Object& o) {
             o.add_component<BoxCollider>();
             o.set_local_scale({2, 3, 2});
         },
         1.5f},
        {"box size and centre",
         [](Object& o) {
             auto* b = o.add_component<BoxCollider>();
             b->size = {2, 1, 2};
             b->center = {0, 1, 0};
         },
         1.5f},
        {"sphere radius grown by code", [](Object& o) { o.add_component<SphereCollider>()->radius = 1; }, 0.6f},
        {"capsule scaled wide",
         [](Object& o) {
             auto* c = o.add_component<CapsuleCollider>();
             c->height = 4;
             o.set_local_scale({2, 1, 2});
         },
         1.6f},
    };
    for (const auto& c : cases) {
        Object* o = scene->create(c.name);
        c.make(*o);
        RaycastHit hit;
        const bool got = world().raycast({0.8f, 10, 0}, Vec3::down(), 20, hit);
        // NAN is not equal to anything, itself included, so it takes isnan to find the case of a
        // miss.
        if (std::isnan(c.top)) {
            EXPECT_FALSE(got) << c.name;
        } else {
            ASSERT_TRUE(got) << c.name;
            EXPECT_NEAR(hit.point.y, c.top, 5e-3f) << c.name;
        }
        // All the shapes stand at the origin. Switching this one off leaves the next case alone
        // with its own ray.
        o->set_active(false);
    }
}

TEST_F(PhysicsTest, DeactivatedObjectsHaveNoPhysics) {
    Object* ground = floor();
    Object* b = ball({0, 3, 0});
    b->set_active(false);
    run_for(1);
    // The position is compared exactly: an inactive body does not fall at all.
    EXPECT_EQ(b->position(), Vec3(0, 3, 0));
    RaycastHit hit;
    // The ray goes straight through the place of the inactive ball at y = 3 and must reach the
    // floor.
    ASSERT_TRUE(world().raycast({0, 10, 0}, Vec3::down(), 20, hit));
    EXPECT_EQ(hit.object, ground);
    EXPECT_TRUE(physics::overlap_sphere(*scene, {0, 3, 0}, 0.1f).empty());

    // The ball comes back just as the floor goes, so passing y = 0 shows both that it is simulated
    // again and that the floor is not.
    b->set_active(true);
    ground->set_active(false);
    run_for(1);
    EXPECT_LT(b->position().y, 0);  // nothing under it any more
}

TEST_F(PhysicsTest, DestroyingAndSwitchingOffInCollisionCallbacksIsSafe) {
    Object* ground = floor();
    auto* ground_log = ground->add_component<ContactRecorder>();
    // The floor eats whatever lands on it.
    ground_log->then = [](const Collision& c) { c.other->destroy(); };
    std::vector<ContactRecorder*> ball_logs;
    // All the balls start with their underside 0.1 m above the floor, and so does the one below,
    // so they land together and the callbacks change the scene while other contacts are still
    // being told.
    for (int i = 0; i < 5; ++i) {
        Object* b = ball({float(i) * 2 - 4, 0.6f, 0});
        ball_logs.push_back(b->add_component<ContactRecorder>());
    }
    // This one switches the floor off as it lands; the floor was told first (older collider).
    Object* breaker = ball({0, 0.6f, 5});
    breaker->add_component<ContactRecorder>()->then = [](const Collision& c) { c.other->set_active(false); };
    // Taken after all the balls are made and before time runs, so the difference is the number of
    // balls destroyed.
    const std::size_t objects_before = scene->object_count();
    run_for(0.5f);

    // Five balls and the breaker. All six landings reach the floor although one of the callbacks
    // switches it off.
    EXPECT_EQ(ground_log->hits.size(), 6u);
    EXPECT_EQ(scene->object_count(), objects_before - 6);
    // The floor callback had already destroyed the breaker, and still the breaker got its own
    // callback and switched the floor off.
    EXPECT_FALSE(ground->active_self());
    EXPECT_EQ(log.errors(), 0) << log.all();
}

TEST_F(PhysicsTest, SameInputsGiveTheSameWorld) {
    auto run = [] {
        // Each run has an engine and a scene of its own, so nothing is carried over from the first
        // to the second.
        Engine e({TAMBURO_CONTENT_DIR, "", 1, true});
        Scene& s = e.start_empty_scene();
        Object* ground = create_primitive(s, PrimitiveType::cube);
        ground->set_local_scale({20, 1, 20});
        ground->set_position({0, -0.5f, 0});
        std::vector<Object*> plates;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) {
                    Object* o = create_primitive(s, PrimitiveType::cube, "BarrelBreak");
                    o->set_position(Vec3{0.2f * i, 1 + 0.2f * j, 0.2f * k} - Vec3{0.3f, 0.3f, 0.3f});
                    // Plates 5 mm thick and close together make many contacts at once, where a
                    // change in the order of work would soon show in the results.
                    o->set_local_scale({0.2f, 0.2f, 0.005f});
                    o->add_component<Rigidbody>()->set_mass(0.2f);
                    plates.push_back(o);
                }
        for (Collider* c : physics::overlap_sphere(s, {0, 1, 0}, 5))
            if (auto* rb = c->attached_rigidbody()) rb->add_explosion_force(5, {0, 1, 0}, 5, 5, ForceMode::impulse);
        for (int f = 0; f < 120; ++f) e.tick(1 / 60.0f);
        std::vector<float> out;
        for (Object* o : plates) {
            const Vec3 p = o->position();
            const Quat q = o->rotation();
            // Seven numbers for each plate, so plate n starts at 7 * n and 7 * 26 is the x of the
            // last one. The first and last plates start at x = -0.3 and 0.1, which is 0.4 apart,
            // so a gap above 0.5 shows that they moved.
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        return out;
    };
    // The two results are compared for exact equality, so a difference in the last bit of one
    // float fails the test.
    const auto first = run();
    EXPECT_EQ(first, run());
    // The plates did fly apart.
    EXPECT_GT(std::fabs(first[0] - first[7 * 26]), 0.5f);
}

class FieldNames : public Reflector {
public:
    std::vector<std::string> names;
    // Takes down the names in the order in which reflect() visits them and leaves the values
    // alone.
    void visit(const char* name, FieldRef) override { names.emplace_back(name); }
};

TEST_F(PhysicsTest, SceneFilesNameTheFieldsAsTheGameDoes) {
    // Takes an rvalue so that a component can be made on the spot, without an object or a scene.
    auto names = [](Component&& c) {
        FieldNames f;
        c.reflect(f);
        return f.names;
    };
    using V = std::vector<std::string>;
    // Both spelling and order are compared, so renaming, adding or moving a reflected field fails
    // here.
    EXPECT_EQ(names(BoxCollider()), (V{"isTrigger", "center", "size"}));
    EXPECT_EQ(names(SphereCollider()), (V{"isTrigger", "center", "radius"}));
    EXPECT_EQ(names(CapsuleCollider()), (V{"isTrigger", "center", "radius", "height"}));
    // These are the names in scene files and differ from the C++ ones, such as freezeRotation for
    // freeze_rotation. pass_group is not among them, so it is set from code.
    EXPECT_EQ(names(Rigidbody()), (V{"mass", "useGravity", "isKinematic", "freezeRotation", "drag", "angularDrag"}));
    EXPECT_EQ(names(CharacterController()), (V{"radius", "height", "center"}));
}

// --- fixed colliders changed by code -----------------------------------------------

// A ball asleep on the floor at the origin, and a fixed pad (a 1 m box, no body)
// held by a holder object 3 m away on x. Each case changes the pad by code; the
// world hears of it from the setters, and the sleeping ball meets the pad where
// it now is (or falls where the pad is gone). The pad comes alone with the rest,
// or, once the ball sleeps, as one part of a course of many colliders laid out at
// once (which the world hands to Bullet differently).
class FixedColliderTest : public PhysicsTest {
public:
    // The order matters. For a course the ball is put to sleep first, and then the steps and the
    // pad are made with no frame between them, so that they reach the world together. Alone, the
    // pad is there while the ball settles.
    void SetUp() override {
        ground = floor();
        resting = ball({0, 0.5f, 0});
        ball_log = resting->add_component<ContactRecorder>();
        if (pad_in_a_course()) {
            run_for(3);
            // The rest of the course lies far off the pad's way, beyond the floor.
            for (int i = 0; i < 300; ++i)
                scene->create("Step")->add_component<BoxCollider>()->object().set_position(
                    {float(i % 20) * 2 + 30, 0.5f, float(i / 20) * 2});
        }
        holder = scene->create("Holder");
        // The pad has no offset from its holder, so it stands at (3, 0.5, 0) with its top at y =
        // 1.
        holder->set_position({3, 0.5f, 0});
        pad = scene->create("Pad", holder);
        pad->add_component<BoxCollider>();
        pad_log = pad->add_component<ContactRecorder>();
        run_for(3);
        // The cases judge whether a change wakes the ball, which says nothing unless it sleeps
        // here.
        ASSERT_TRUE(resting->get_component<Rigidbody>()->is_sleeping());
        // Forgets the landing on the floor, which happened while the scene was set up.
        ball_log->hits.clear();
    }
    // Called from SetUp() and not from a constructor, so the override in a derived suite takes
    // effect.
    virtual bool pad_in_a_course() const { return false; }
    // Counts the contacts with the pad alone, since a ball pushed aside may touch the floor anew.
    // The comparison adds 1 or 0.
    int pad_hits() const {
        int n = 0;
        for (const Collision& c : ball_log->hits) n += c.other == pad;
        return n;
    }
    // Where a ray straight down at x meets something, or NAN.
    float top_at(float x) {
        // The ray starts at y = 10, above everything these tests place, and reaches down to -10,
        // past the floor.
        RaycastHit hit;
        return world().raycast({x, 10, 0}, Vec3::down(), 20, hit) ? hit.point.y : NAN;
    }

    Object* ground = nullptr;
    Object* resting = nullptr;
    Object* holder = nullptr;
    Object* pad = nullptr;
    ContactRecorder* ball_log = nullptr;
    // Points into the pad and must not be followed once the pad is destroyed. The test below holds
    // a Handle for that reason.
    ContactRecorder* pad_log = nullptr;
};

struct FixedChange {
    const char* name;
    // Gets the whole fixture, which is why its members are public: the functions are written
    // outside the class.
    std::function<void(FixedColliderTest&)> act;
    int pad_hits;      // collision-enters of the ball with the pad in the next half second
    float top_at_pad;  // where a ray down at x = 3 (the pad's first place) meets something
    bool ball_wakes;
};

// GoogleTest finds this function by the type of its argument and prints the name of the case in
// place of its raw bytes.
void PrintTo(const FixedChange& c, std::ostream* os) { *os << c.name; }

// The parameter pairs a change with a flag that says whether the pad is part of a course. The
// override below passes the flag to SetUp().
class FixedChangeTest : public FixedColliderTest, public ::testing::WithParamInterface<std::tuple<FixedChange, bool>> {
    bool pad_in_a_course() const override { return std::get<1>(GetParam()); }
};

TEST_P(FixedChangeTest, AFixedColliderChangedByCodeIsMetWhereItNowIs) {
    const FixedChange& c = std::get<0>(GetParam());
    const Handle<ContactRecorder> pad_heard(pad_log);  // empty once the pad is destroyed
    c.act(*this);
    // One single step: waking has to follow the change at once and not some frames later.
    step();
    EXPECT_EQ(!resting->get_component<Rigidbody>()->is_sleeping(), c.ball_wakes);
    run_for(0.5f);
    EXPECT_EQ(pad_hits(), c.pad_hits) << "the ball meets the pad once where it now is, or not at all";
    // The side of the pad is checked only while its recorder exists, so the case that destroys the
    // pad skips this.
    if (const ContactRecorder* heard = pad_heard.get())
        EXPECT_EQ(int(heard->hits.size()), c.pad_hits) << "both sides hear of it";
    if (std::isnan(c.top_at_pad))
        EXPECT_TRUE(std::isnan(top_at(3))) << "nothing is left where the pad was";
    else
        EXPECT_NEAR(top_at(3), c.top_at_pad, 1e-3f);
}

// Combine runs each change twice, with the pad alone and with the pad in a course, and expects the
// same result from both.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedChangeTest,
    ::testing::
        Combine(
            ::testing::Values(
                FixedChange{"Untouched", [](FixedColliderTest&) {}, 0, 1.0f, false},
                FixedChange{"SamePlacementWrittenAgain",
                            [](FixedColliderTest& t) { t.pad->set_local_position(t.pad->local_position()); }, 0, 1.0f,
                            false},
                FixedChange{"Teleported",
                            [](FixedColliderTest& t) {
                                // At x = 0.8 the pad covers 0.3 to 1.3, while the ball reaches to
                                // 0.5, so they overlap by 0.2 m. At x = 3 the ray now finds the
                                // floor at 0.
                                t.pad->set_position({0.8f, 0.5f, 0});
                            },
                            1, 0.0f, true},
                FixedChange{"HolderTeleported",
                            [](FixedColliderTest& t) {
                                // Here the pad is not written to. The world has to learn that it
                                // moved from the change to its parent.
                                t.holder->set_position({0.8f, 0.5f, 0});
                            },
                            1, 0.0f, true},
                FixedChange{"ScaledOut", [](FixedColliderTest& t) { t.pad->set_local_scale({5, 1, 1}); }, 1, 1.0f,
                            true},
                FixedChange{
                    "HolderScaledOut",
                    [](FixedColliderTest& t) {
                        // The pad is centred on its holder, so it grows to x = 0.5 to 5.5 and just
                        // reaches the side of the ball. It still covers x = 3, so the top there
                        // stays at 1.
                        t.holder->set_local_scale({5, 1, 1});
                    },
                    1,
                    1.0f, true},
                FixedChange{
                    "SizeGrown",
                    [](FixedColliderTest& t) {
                        // The same reach as with the scale of 5, but through the collider, while
                        // the placement of the object stays as it was.
                        t.pad->get_component<BoxCollider>()->set_size({5, 1, 1});
                    },
                    1, 1.0f, true},
                FixedChange{
                    "CentreShifted",
                    [](FixedColliderTest& t) { t.pad->get_component<BoxCollider>()->set_center({-2.2f, 0, 0}); }, 1,
                    0.0f, true},
                FixedChange{"Removed", [](FixedColliderTest& t) { t.pad->set_active(false); }, 0, 0.0f, false},
                FixedChange{"Destroyed", [](FixedColliderTest& t) { t.pad->destroy(); }, 0, 0.0f, false}),
            ::testing::Bool()),
    [](const auto& info) {
        // GoogleTest wants names that are unique and made of letters, digits and underscores, so
        // the suffix tells the two runs of a change apart.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_InACourse" : "_Alone");
    });

// The ball rests on the pad itself: what the pad does to it is felt at once.
TEST_F(FixedColliderTest, ABodyOnAFixedColliderFallsWhenItIsRemovedOrMovedAwayAndLandsBelow) {
    // Three ways to take the pad from under the ball: switching it off, moving the object, and
    // shifting just the collider while the object stays in place.
    const std::function<void(Object&)> changes[] = {
        [](Object& p) { p.set_active(false); },
        [](Object& p) {
            p.set_position({0, -20, 0});
        },
        [](Object& p) {
            // The box of the collider ends up at y = -5 to -4, below the floor slab, and so out of
            // reach of the ball.
            p.get_component<BoxCollider>()->set_center({0, -5, 0});
        },
    };
    for (const auto& change : changes) {
        Object* top = ball({3, 1.5f, 0});
        auto* log = top->add_component<ContactRecorder>();
        run_for(3);
        ASSERT_TRUE(top->get_component<Rigidbody>()->is_sleeping());
        // Forgets the landing on the pad, so the last hit below comes from the fall.
        log->hits.clear();
        change(*pad);
        run_for(1);
        EXPECT_LT(top->position().y, 0.6f) << "it falls to the floor";
        ASSERT_FALSE(log->hits.empty());
        EXPECT_EQ(log->hits.back().other, ground) << "and lands on it";
        top->destroy();
        // All three changes are undone whichever was made, so each round starts with the pad in
        // its first state.
        pad->set_active(true);
        pad->set_position({3, 0.5f, 0});
        pad->get_component<BoxCollider>()->set_center(Vec3::zero());
        // Lets the world take in the destroyed ball and the restored pad before the next ball is
        // put in the same place.
        step();
    }
}

// A course laid out by code all at once (a bulk, made differently inside the
// world): bodies meet every part of it, rays find each, and parts taken away
// or moved later are gone from where they were.
TEST_F(PhysicsTest, ACourseOfManyFixedCollidersLaidOutAtOnceIsMetEverywhere) {
    // Widened to 60 m so that it lies under the whole course, whose centres run from -19 to 19 on
    // x and z. Its height stays 1, so the top is still at 0.
    floor()->set_local_scale({60, 1, 60});
    std::vector<Object*> parts;
    for (int i = 0; i < 400; ++i) {
        Object* o = scene->create("Step");
        o->set_position({float(i % 20) * 2 - 19, 0.5f, float(i / 20) * 2 - 19});
        // Every seventh step is a trigger, beginning with number 3, so the bulk holds both kinds
        // side by side.
        o->add_component<BoxCollider>()->set_trigger(i % 7 == 3);
        parts.push_back(o);
    }
    Object* b = ball({-19, 3, -19});  // above the first step
    auto* log = b->add_component<ContactRecorder>();
    run_for(2);
    // The step is 1 m high and the ball adds its radius of 0.5.
    EXPECT_NEAR(b->position().y, 1.5f, 0.02f) << "it rests on the step";
    ASSERT_EQ(log->hits.size(), 1u);
    EXPECT_EQ(log->hits[0].other, parts[0]);
    // Picked from both kinds: 3 and 199 leave a remainder of 3 when divided by 7 and are triggers,
    // the others are solid.
    for (int i : {1, 2, 3, 199, 399}) {
        RaycastHit hit;
        const Vec3 top = parts[i]->position() + Vec3{0, 5, 0};
        ASSERT_TRUE(world().raycast(top, Vec3::down(), 10, hit)) << i;
        EXPECT_EQ(hit.object, i % 7 == 3 ? scene->find("Floor") : parts[i])
            << "rays pass triggers, meet solid steps: " << i;
    }
    // Take some away (the one under the ball last) and move one.
    for (int i : {399, 5, 200, 17}) parts[i]->set_active(false);
    parts[1]->set_position({-19, 0.5f, 5});
    RaycastHit hit;
    ASSERT_TRUE(world().raycast({-19, 5, 5}, Vec3::down(), 10, hit));
    EXPECT_EQ(hit.object, parts[1]);
    ASSERT_TRUE(world().raycast({parts[5]->position().x, 5, parts[5]->position().z}, Vec3::down(), 10, hit));
    EXPECT_NE(hit.object, parts[5]) << "a step taken away is not hit";
    // The ball has come to rest on this step, so taking the step away must also set the ball
    // moving again.
    parts[0]->set_active(false);
    run_for(1);
    EXPECT_NEAR(b->position().y, 0.5f, 0.02f) << "the ball drops to the floor once its step is gone";
}

// Bodies at rest when a course appears around them, awake (a ball that has just
// come to rest) or asleep (a kinematic frog left standing): each is in a zone of
// the course at once, though neither moves to find it.
TEST_F(PhysicsTest, ACourseLaidOutAroundBodiesAtRestIsEnteredByThem) {
    floor();
    Object* b = ball({0, 0.5f, 0});
    Object* frog = create_primitive(*scene, PrimitiveType::cube, "Frog");
    frog->set_position({4, 0.5f, 0});
    frog->add_component<Rigidbody>()->set_kinematic(true);
    // One second is long enough for the frog to fall asleep and too short for the ball. The two
    // checks below make sure that both kinds of body at rest are covered.
    run_for(1);
    ASSERT_FALSE(b->get_component<Rigidbody>()->is_sleeping()) << "the ball rests, still awake";
    ASSERT_TRUE(frog->get_component<Rigidbody>()->is_sleeping());
    std::vector<ContactRecorder*> zones;
    for (Vec3 at : {b->position(), frog->position()}) {
        Object* zone = create_primitive(*scene, PrimitiveType::cube, "Zone");
        // A 0.6 m zone around a centre at y = 0.5 spans 0.2 to 0.8, so it overlaps its body and
        // stays clear of the floor.
        zone->set_local_scale({0.6f, 0.6f, 0.6f});
        zone->set_position(at);
        zone->get_component<Collider>()->set_trigger(true);
        zones.push_back(zone->add_component<ContactRecorder>());
    }
    // The two zones by themselves would be a small change. With 300 steps added before the next
    // frame they arrive as part of a bulk.
    for (int i = 0; i < 300; ++i)
        scene->create("Step")->add_component<BoxCollider>()->object().set_position(
            {float(i % 20) * 2 + 30, 0.5f, float(i / 20) * 2});
    // One step must do: the bodies are not moving, so there is no later movement that would find
    // the zones.
    step();
    ASSERT_EQ(zones[0]->triggers.size(), 1u) << "the ball is in its zone";
    EXPECT_EQ(zones[0]->triggers[0], b->get_component<Collider>());
    ASSERT_EQ(zones[1]->triggers.size(), 1u) << "the frog is in its zone";
    EXPECT_EQ(zones[1]->triggers[0], frog->get_component<Collider>());
    run_for(1);
    EXPECT_EQ(zones[0]->triggers.size() + zones[1]->triggers.size(), 2u) << "once each";
}

// A body resting on the floor keeps touching it through changes that re-add it
// to Bullet (its pairs are dropped and found again) or flip its collider to a
// trigger and back before the next step: no new landing is reported.
struct KeptTouch {
    const char* name;
    // Applied to the crate once it has landed, with no step run while the function is at work.
    std::function<void(Object&)> change;
};

void PrintTo(const KeptTouch& c, std::ostream* os) { *os << c.name; }

class KeptTouchTest : public PhysicsTest, public ::testing::WithParamInterface<KeptTouch> {};

TEST_P(KeptTouchTest, APairThatKeepsTouchingThroughAChangeLandsOnlyOnce) {
    Object* ground = floor();
    Object* crate = box("Crate", {0, 0.5f, 0});
    auto* log = crate->add_component<ContactRecorder>();
    run_for(0.5f);
    // The count must be 1 before the change, so that 1 afterwards means nothing was reported
    // again.
    ASSERT_EQ(log->hits.size(), 1u) << "it landed";
    ASSERT_EQ(log->hits[0].other, ground);
    GetParam().change(*crate);
    run_for(0.5f);
    EXPECT_EQ(log->hits.size(), 1u) << "and stays on the floor, touching it all along";
    EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptTouchTest,
                         ::testing::Values(KeptTouch{"Reshaped",
                                                     [](Object& o) {
                                                         // The box grows sideways and keeps its height, so
                                                         // its underside stays on the floor while the shape
                                                         // is rebuilt.
                                                         o.get_component<BoxCollider>()->set_size({1.02f, 1, 1.02f});
                                                     }},
                                           KeptTouch{"Rescaled",
                                                     [](Object& o) {
                                                         o.set_local_scale({1.02f, 1, 1.02f});
                                                     }},
                                           KeptTouch{"GivenAPassGroup",
                                                     [](Object& o) { o.get_component<Rigidbody>()->pass_group = 3; }},
                                           KeptTouch{"TriggerForAMoment",
                                                     [](Object& o) {
                                                         // Both writes come before the next step, so the
                                                         // world steps with a solid collider again and the
                                                         // pair must not count as parted.
                                                         o.get_component<Collider>()->set_trigger(true);
                                                         o.get_component<Collider>()->set_trigger(false);
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- sleeping ------------------------------------------------------------------

// A box at rest on the floor, and a second box resting on top of it.
class SleepTest : public PhysicsTest {
public:
    using PhysicsTest::world;
    // The boxes are placed already touching, the lower from y = 0 to 1 and the upper from 1 to 2,
    // and are left alone until both sleep. The tests of this suite start from that state.
    void SetUp() override {
        ground = floor();
        lower = box("Lower", {0, 0.5f, 0});
        upper = box("Upper", {0, 1.5f, 0});
        run_for(4);
        ASSERT_TRUE(lower_body()->is_sleeping()) << "a box resting on the floor for 4 s sleeps";
        ASSERT_TRUE(upper_body()->is_sleeping());
    }
    Rigidbody* lower_body() { return lower->get_component<Rigidbody>(); }
    // Looked up on each call, so the object must still exist. The cases that destroy a box destroy
    // the lower one, and the checks afterwards ask about the upper.
    Rigidbody* upper_body() { return upper->get_component<Rigidbody>(); }

    Object* ground = nullptr;
    Object* lower = nullptr;
    Object* upper = nullptr;
};

TEST_F(SleepTest, RestingBodiesStaySleepingWhereTheyLie) {
    const Vec3 at = upper->position();
    run_for(2);
    EXPECT_TRUE(upper_body()->is_sleeping());
    EXPECT_TRUE(lower_body()->is_sleeping());
    // A tolerance of a thousandth of a millimetre: a sleeping body may not creep.
    EXPECT_NEAR((upper->position() - at).length(), 0.0f, 1e-6f);
    // Writing what a sleeping body already has is no reason to wake.
    upper_body()->set_velocity(upper_body()->velocity());
    step();
    EXPECT_TRUE(upper_body()->is_sleeping());
}

struct WakeCase {
    const char* name;
    // Gets the fixture after both boxes have gone to sleep and makes one change to the scene.
    std::function<void(SleepTest&)> act;
    bool upper_falls = false;  // the top box must end lower than it rested
};

void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

class WakeTest : public SleepTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTest, ASleepingBodyWakesWhenItsWorldChanges) {
    const WakeCase& c = GetParam();
    // Taken before the change, since some cases move the box itself.
    const float rested = upper->position().y;
    c.act(*this);
    step();
    // The upper box is the one checked even where the change is to the lower box or the floor, so
    // waking has to reach it through what it touches.
    EXPECT_FALSE(upper_body()->is_sleeping());
    if (c.upper_falls) {
        run_for(0.5f);
        // The box has up to 1 m to fall, so a drop of 0.2 m within half a second tells a fall from
        // settling.
        EXPECT_LT(upper->position().y, rested - 0.2f) << "the top box falls once what held it is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WakeTest,
    ::testing::Values(WakeCase{"VelocityWrite",
                               [](SleepTest& t) {
                                   t.upper_body()->set_velocity({0, 1, 0});
                               }},
                      WakeCase{"AngularVelocityWrite",
                               [](SleepTest& t) {
                                   t.upper_body()->set_angular_velocity({0, 90, 0});
                               }},
                      WakeCase{"Force",
                               [](SleepTest& t) {
                                   t.upper_body()->add_force({0, 50, 0});
                               }},
                      WakeCase{"Impulse",
                               [](SleepTest& t) {
                                   t.upper_body()->add_force({1, 0, 0}, ForceMode::impulse);
                               }},
                      WakeCase{"Explosion",
                               [](SleepTest& t) {
                                   t.upper_body()->add_explosion_force(10, t.upper->position() + Vec3{1, 0, 0}, 5);
                               }},
                      WakeCase{"Teleport",
                               [](SleepTest& t) {
                                   // The height stays the same and only x changes, so the box
                                   // hangs over bare floor and has to wake to fall.
                                   t.upper->set_position({3, 1.5f, 0});
                               },
                               true},
                      WakeCase{"SettingChanged", [](SleepTest& t) { t.upper_body()->set_mass(2); }},
                      WakeCase{"SettingWrittenDirectly", [](SleepTest& t) { t.upper_body()->drag = 1; }},
                      WakeCase{"WorldGravityChanged",
                               [](SleepTest& t) {
                                   // Gravity is written as a plain field, with no call to tell the
                                   // world, and the sleeping boxes must notice it all the same.
                                   t.world().gravity = {0, -5, 0};
                               }},
                      WakeCase{"BodyBelowRemoved", [](SleepTest& t) { t.lower->set_active(false); }, true},
                      WakeCase{"BodyBelowDestroyed", [](SleepTest& t) { t.lower->destroy(); }, true},
                      WakeCase{"BodyBelowMoved",
                               [](SleepTest& t) {
                                   t.lower->set_position({5, 0.5f, 0});
                               },
                               true},
                      WakeCase{"ColliderBelowTurnedTrigger",
                               [](SleepTest& t) { t.lower->get_component<Collider>()->set_trigger(true); }, true},
                      WakeCase{"ColliderBelowShrunk",
                               [](SleepTest& t) {
                                   // The lower box keeps its centre at 0.5 but now spans y = 0.4
                                   // to 0.6, so its top drops away from under the upper box.
                                   t.lower->get_component<BoxCollider>()->set_size({1, 0.2f, 1});
                               },
                               true},
                      WakeCase{"FloorMovedAway",
                               [](SleepTest& t) {
                                   // The floor touches the lower box alone, so the upper one has
                                   // to be woken through it.
                                   t.ground->set_position({0, -5, 0});
                               }},
                      WakeCase{"FloorRemoved", [](SleepTest& t) { t.ground->set_active(false); }},
                      WakeCase{"ZoneAppearsAround",
                               [](SleepTest& t) {
                                   Object* zone = create_primitive(t.upper->scene(), PrimitiveType::cube, "Zone");
                                   // The zone covers the upper box exactly. It moves nothing, but
                                   // the box has to be awake to be found in it.
                                   zone->set_position(t.upper->position());
                                   zone->get_component<Collider>()->set_trigger(true);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TheLowestPlatesOfAPileRestOnTheFloorAndAllOfThemSleep) {
    floor();
    Object* parent = scene->create("Pile");
    std::vector<Rigidbody*> plates;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) {
                Object* o = create_primitive(*scene, PrimitiveType::cube);
                o->set_parent(parent);
                // The plates are 0.2 apart and their colliders 0.18 wide, which leaves gaps of 2
                // cm. The lowest undersides are at 0.11 - 0.09 = 0.02, just above the floor.
                o->set_position({0.2f * i - 0.2f, 0.11f + 0.2f * j, 0.2f * k - 0.2f});
                o->set_local_scale({0.2f, 0.2f, 0.005f});
                // The size is multiplied by the scale of the object: 0.9 * 0.2 = 0.18 m wide and
                // high, with the thickness left at 5 mm.
                o->get_component<BoxCollider>()->size = {0.9f, 0.9f, 1};
                auto* rb = o->add_component<Rigidbody>();
                rb->set_mass(0.2f);
                rb->add_explosion_force(5, {0, 0.175f, 0}, 5, 5);
                plates.push_back(rb);
            }
    // A long wait, because a heap of thin plates takes time to settle and every one of them has to
    // be asleep at the end.
    run_for(25);
    for (Rigidbody* rb : plates) {
        EXPECT_TRUE(rb->is_sleeping()) << rb->object().path() << " at " << rb->object().position().y;
        // A plate lying flat has its centre 2.5 mm above the floor, so a centre below -0.01 would
        // mean that it had sunk in.
        EXPECT_GT(rb->object().position().y, -0.01f);
    }
}

// --- kinematic bodies at rest -------------------------------------------------------

// A crate resting on the floor beside a kinematic body (a waiting frog) whose code
// writes the same placement every frame.
class StillKinematicTest : public PhysicsTest {
protected:
    void SetUp() override {
        floor();
        crate = box("Crate", {0, 0.5f, 0});
        frog = create_primitive(*scene, PrimitiveType::cube, "Frog");
        // The crate ends at x = 0.5 and the frog begins at 0.52. The 2 cm gap keeps them from
        // touching until the frog moves.
        frog->set_position({1.02f, 0.5f, 0});
        frog->add_component<Rigidbody>()->set_kinematic(true);
        holder = frog->add_component<Mover>();  // a step of nothing: it stays
        frog_log = frog->add_component<ContactRecorder>();
        run_for(4);
    }
    Object* crate = nullptr;
    Object* frog = nullptr;
    Mover* holder = nullptr;
    ContactRecorder* frog_log = nullptr;
};

TEST_F(StillKinematicTest, AKinematicBodyThatStandsStillWakesNothingAndStillPushesOnceItMoves) {
    EXPECT_TRUE(crate->get_component<Rigidbody>()->is_sleeping()) << "nothing moved beside the crate";
    EXPECT_TRUE(frog->get_component<Rigidbody>()->is_sleeping());
    // 60 frames of 0.02 take the frog 1.2 m to the left, so its near face goes from x = 0.52 to
    // -0.68 and drives the crate before it.
    holder->step = {-0.02f, 0, 0};
    run_for(1);
    EXPECT_LT(crate->position().x, -0.5f) << "the moving body pushes the crate along";
    EXPECT_FALSE(frog->get_component<Rigidbody>()->is_sleeping());
    // The frog stops, but its position is still written each frame. The crate must be able to fall
    // asleep again beside it.
    holder->step = {};
    run_for(4);
    EXPECT_TRUE(crate->get_component<Rigidbody>()->is_sleeping());
}

TEST_F(StillKinematicTest, AZoneThatAppearsOrArrivesAroundAKinematicBodyAtRestIsEntered) {
    ASSERT_TRUE(frog->get_component<Rigidbody>()->is_sleeping());
    Object* around = create_primitive(*scene, PrimitiveType::cube, "Around");
    // Inside the frog, clear of the crate.
    around->set_local_scale({0.6f, 0.6f, 0.6f});
    // The zone spans x = 0.72 to 1.32, well inside the frog, and the crate ends at 0.5.
    around->set_position({1.02f, 0.5f, 0});
    around->get_component<Collider>()->set_trigger(true);
    auto* around_log = around->add_component<ContactRecorder>();
    Object* arriving = create_primitive(*scene, PrimitiveType::cube, "Arriving");
    arriving->set_local_scale({0.6f, 0.6f, 0.6f});
    // Starts 10 m away, so it is already known to the world as a fixed zone before it is moved
    // onto the frog.
    arriving->set_position({1.02f, 0.5f, 10});
    arriving->get_component<Collider>()->set_trigger(true);
    auto* arriving_log = arriving->add_component<ContactRecorder>();
    run_for(1);
    EXPECT_EQ(around_log->triggers.size(), 1u) << "a new zone around the resting body";
    // The frog must be asleep again before the second zone comes, otherwise the arrival would be
    // tested on a body that is awake.
    ASSERT_TRUE(frog->get_component<Rigidbody>()->is_sleeping());
    arriving->set_position({1.02f, 0.5f, 0});
    run_for(1);
    EXPECT_EQ(arriving_log->triggers.size(), 1u) << "a zone moved onto the resting body";
    // The second zone and the extra time must not make the first one report the frog again.
    EXPECT_EQ(around_log->triggers.size(), 1u);
    // One entry for each zone. The two zones lie in the same place, but fixed colliders do not
    // report each other.
    EXPECT_EQ(frog_log->triggers.size(), 2u);
}

// --- pass groups -----------------------------------------------------------------

struct PassCase {
    const char* name;
    // Bodies that share a group pass through each other. Group 0 means no group: two bodies that
    // both have 0 still collide, as one of the cases checks.
    int lower, upper;          // the pass groups of a box on the floor and of a box dropped onto it
    bool joins_later = false;  // the dropped box takes the lower one's group once it rests on it
    bool passes;               // it goes through the lower box down to the floor
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class PassGroupTest : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassGroupTest, BodiesOfOneGroupGoThroughEachOtherAndStillLandOnTheFloor) {
    const PassCase& c = GetParam();
    floor();
    Object* lower = box("Lower", {0, 0.5f, 0});
    // The box starts with its underside at y = 2, 1 m above the lower one, so it meets the lower
    // box, or passes through it, while falling.
    Object* upper = box("Upper", {0, 2.5f, 0});
    Rigidbody* lower_body = lower->get_component<Rigidbody>();
    Rigidbody* upper_body = upper->get_component<Rigidbody>();
    lower_body->pass_group = c.lower;
    upper_body->pass_group = c.upper;
    run_for(4);
    if (c.joins_later) {
        ASSERT_NEAR(upper->position().y, 1.5f, 0.05f) << "the dropped box first rests on the lower one";
        // The box is asleep when its group changes, so writing the field has to wake it as well,
        // or it would go on lying on a box that no longer holds it.
        ASSERT_TRUE(upper_body->is_sleeping());
        upper_body->pass_group = c.lower;
        run_for(4);
    }
    // A box that passes ends on the floor at 0.5, in the same place as the lower one. A box that
    // is held rests on top of it at 1.5.
    EXPECT_NEAR(upper->position().y, c.passes ? 0.5f : 1.5f, 0.05f);
    EXPECT_NEAR(lower->position().y, 0.5f, 0.05f) << "the floor holds both groups";
    // Two boxes of one group that overlap completely must still come to rest, without pushing each
    // other apart.
    EXPECT_TRUE(upper_body->is_sleeping());
    EXPECT_TRUE(lower_body->is_sleeping());
}

// The first two numbers are the groups of the lower and the upper box, then come joins_later and
// passes. In the last case the upper box starts with 0, rests on the lower one, takes group 1 and
// then drops through.
INSTANTIATE_TEST_SUITE_P(Cases, PassGroupTest,
                         ::testing::Values(PassCase{"SameGroup", 1, 1, false, true},
                                           PassCase{"OtherGroups", 1, 2, false, false},
                                           PassCase{"OnlyOneInAGroup", 1, 0, false, false},
                                           PassCase{"NeitherInAGroup", 0, 0, false, false},
                                           PassCase{"JoinsTheGroupWhileResting", 1, 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tamburo
