// A cube of loose spheres above a ground box, blasted once and left to fall
// and roll for 600 frames at 1/60 s: once through the engine (objects,
// components, placement write-back, contact reports and callbacks, the whole
// frame) and once through Bullet alone with the same world. Prints the median
// frame time of each path per cube size (the best of several alternated runs),
// and the ratio at 10 x 10 x 10.
//
// The benchmark measures itself with the wall clock; nothing of the game runs here.
// Usage: physics_burst              all sizes, both paths
//        physics_burst engine 10    one run of one path (engine or bullet), n per edge
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"

using namespace tamburo;

namespace {

constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kForce = 5, kRadius = 5, kUpwards = 5;

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// Where sphere (i, j, k) of an n-cube starts: spacing 1, the bottom layer on the ground.
Vec3 centre_of_cube(int n) { return {0, n * 0.5f + 0.5f, 0}; }
Vec3 sphere_at(int n, int i, int j, int k) {
    return centre_of_cube(n) + Vec3{float(i), float(j), float(k)} - Vec3{n * 0.5f, n * 0.5f, n * 0.5f};
}
float ground_size(int n) { return 8.0f * n; }

// The ground hears every sphere that lands, as a game behaviour would.
class LandingCounter : public Behaviour {
    TAMBURO_COMPONENT(LandingCounter)
public:
    int landings = 0;

protected:
    void on_collision_enter(const Collision&) override { ++landings; }
};

struct Run {
    double median_us;
    long events;
    double checksum;  // sum of the final sphere coordinates: both paths must simulate the same world
};

Run run_engine(int n) {
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    engine.time.fixed_delta_time = kDt;  // one physics step per frame, as in the Bullet run
    Scene& scene = engine.start_empty_scene("PhysicsBurst");

    Object* ground = create_primitive(scene, PrimitiveType::cube, "Ground");
    ground->set_local_scale({ground_size(n), 1, ground_size(n)});
    ground->set_position({0, -0.5f, 0});
    auto* counter = ground->add_component<LandingCounter>();

    // As the sphere bursts do it: primitives under one parent, tagged, with a unit body.
    Object* parent = scene.create("Spheres");
    std::vector<Object*> spheres;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                Object* o = create_primitive(scene, PrimitiveType::sphere);
                o->set_parent(parent);
                o->tag = "monster";
                o->set_position(sphere_at(n, i, j, k));
                o->set_local_scale(Vec3::one());
                o->add_component<Rigidbody>()->set_mass(1);
                spheres.push_back(o);
            }
    const Vec3 centre = centre_of_cube(n);
    for (Collider* c : physics::overlap_sphere(scene, centre, kRadius))
        if (Rigidbody* rb = c->attached_rigidbody())
            rb->add_explosion_force(kForce, centre, kRadius, kUpwards, ForceMode::impulse);

    std::vector<double> us;
    us.reserve(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        const auto t0 = Clock::now();
        engine.tick(kDt);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    double sum = 0;
    for (Object* o : spheres) sum += double(o->position().x) + o->position().y + o->position().z;
    return {median(us), counter->landings, sum};
}

Run run_bullet(int n) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);

    btBoxShape ground_shape(btVector3(ground_size(n) * 0.5f, 0.5f, ground_size(n) * 0.5f));
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &ground_shape));
    ground.setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(&ground, 4, 1 | 2);

    // The engine's defaults: no linear damping, angular drag 0.05 per second, no sleeping.
    const float keep = 1 - 0.05f * kDt;
    const float angular_damping = 1 - std::pow(keep, 1 / kDt);
    std::vector<std::unique_ptr<btSphereShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    const Vec3 centre = centre_of_cube(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                shapes.push_back(std::make_unique<btSphereShape>(0.5f));
                btVector3 inertia;
                shapes.back()->calculateLocalInertia(1, inertia);
                auto body = std::make_unique<btRigidBody>(
                    btRigidBody::btRigidBodyConstructionInfo(1, nullptr, shapes.back().get(), inertia));
                const Vec3 p = sphere_at(n, i, j, k);
                body->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
                body->setDamping(0, angular_damping);
                body->forceActivationState(DISABLE_DEACTIVATION);
                world.addRigidBody(body.get(), 1, -1);
                // The same push: linear fall-off, the centre lowered by the upward modifier.
                Vec3 d = p - centre;
                const float dist = d.length();
                if (dist <= kRadius) {
                    d.y += kUpwards;
                    const Vec3 v = d.normalized() * (kForce * (1 - dist / kRadius));
                    body->setLinearVelocity(btVector3(v.x, v.y, v.z));
                }
                bodies.push_back(std::move(body));
            }

    std::vector<double> us;
    us.reserve(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        const auto t0 = Clock::now();
        world.stepSimulation(kDt, 0);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    double sum = 0;
    for (auto& b : bodies) {
        const btVector3& p = b->getWorldTransform().getOrigin();
        sum += double(p.x()) + p.y() + p.z();
        world.removeRigidBody(b.get());
    }
    world.removeRigidBody(&ground);
    return {median(us), 0, sum};
}

}  // namespace

int main(int argc, char** argv) {
    Log::set_echo(false);
    // "physics_burst engine 10" (or "bullet 10"): one run of one path, for a profiler.
    if (argc == 3) {
        const int n = std::atoi(argv[2]);
        const Run r = std::string(argv[1]) == "engine" ? run_engine(n) : run_bullet(n);
        std::printf("physics_burst %d %s median_us=%.1f\n", n * n * n, argv[1], r.median_us);
        return 0;
    }
    double ratio_at_1000 = 0;
    for (int n : {5, 10, 15}) {
        const int count = n * n * n;
        const int repeats = n == 15 ? 3 : 5;
        // Alternate the two paths and keep each one's best median: other work on the
        // machine only ever makes a run slower.
        double e = 1e30, b = 1e30;
        Run engine_run{}, bullet_run{};
        for (int r = 0; r < repeats; ++r) {
            engine_run = run_engine(n);
            bullet_run = run_bullet(n);
            e = std::min(e, engine_run.median_us);
            b = std::min(b, bullet_run.median_us);
        }
        std::printf("physics_burst %d engine median_us=%.1f per_body_ns=%.1f\n", count, e, e * 1000 / count);
        std::printf("physics_burst %d bullet median_us=%.1f\n", count, b);
        std::fprintf(stderr, "# %d spheres: %ld landings reported; final checksum engine %.6f, bullet %.6f\n", count,
                     engine_run.events, engine_run.checksum, bullet_run.checksum);
        std::fflush(stdout);
        if (n == 10) ratio_at_1000 = e / b;
    }
    std::printf("ratio engine/bullet: %.3f\n", ratio_at_1000);
    return 0;
}
