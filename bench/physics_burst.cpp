// A cube of loose spheres above a ground box, blasted once and left to fall
// and roll for 600 frames at 1/60 s: once through the engine (objects,
// components, placement write-back, contact reports and callbacks, the whole
// frame) and once through Bullet alone with the same world. Prints the median
// frame time of each path per cube size, and their ratio at 10 x 10 x 10.
//
// Both paths simulate the very same world (the final checksums printed on
// stderr agree to the last bit), so they run in lockstep: one engine frame,
// one Bullet frame, the order swapped every frame. Whatever else the machine
// is doing then weighs on both alike. Frame times are this thread's CPU time.
//
// Usage: physics_burst              all sizes, both paths
//        physics_burst engine 10    one path alone (engine or bullet), n spheres per edge, for a profiler
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"

using namespace tamburo;

namespace {

constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kForce = 5, kRadius = 5, kUpwards = 5;

using bench::median;
using bench::thread_us;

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

// The burst as the game makes it: primitives under one parent, tagged, each
// with a unit body, then an explosion on everything the overlap query finds.
class EngineBurst {
public:
    explicit EngineBurst(int n) : engine_({TAMBURO_CONTENT_DIR, "", 1, true}) {
        engine_.time.fixed_delta_time = kDt;  // one physics step per frame, as in the Bullet run
        Scene& scene = engine_.start_empty_scene("PhysicsBurst");
        Object* ground = create_primitive(scene, PrimitiveType::cube, "Ground");
        ground->set_local_scale({ground_size(n), 1, ground_size(n)});
        ground->set_position({0, -0.5f, 0});
        counter_ = ground->add_component<LandingCounter>();

        Object* parent = scene.create("Spheres");
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k) {
                    Object* o = create_primitive(scene, PrimitiveType::sphere);
                    o->set_parent(parent);
                    o->tag = "monster";
                    o->set_position(sphere_at(n, i, j, k));
                    o->set_local_scale(Vec3::one());
                    o->add_component<Rigidbody>()->set_mass(1);
                    spheres_.push_back(o);
                }
        const Vec3 centre = centre_of_cube(n);
        for (Collider* c : physics::overlap_sphere(scene, centre, kRadius))
            if (Rigidbody* rb = c->attached_rigidbody())
                rb->add_explosion_force(kForce, centre, kRadius, kUpwards, ForceMode::impulse);
    }
    void frame() { engine_.tick(kDt); }
    long landings() const { return counter_->landings; }
    double checksum() const {
        double sum = 0;
        for (Object* o : spheres_) sum += double(o->position().x) + o->position().y + o->position().z;
        return sum;
    }

private:
    Engine engine_;
    LandingCounter* counter_ = nullptr;
    std::vector<Object*> spheres_;
};

// The same world straight on Bullet, set up as the engine sets up its bodies.
class BulletBurst {
public:
    explicit BulletBurst(int n)
        : dispatcher_(&config_),
          world_(&dispatcher_, &broadphase_, &solver_, &config_),
          ground_shape_(btVector3(ground_size(n) * 0.5f, 0.5f, ground_size(n) * 0.5f)),
          ground_(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &ground_shape_)) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        ground_.setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world_.addRigidBody(&ground_, 4, 1 | 2);

        // The engine's defaults: no linear damping, angular drag 0.05 per second, and
        // resting bodies sleep (Bullet's own thresholds and 2 s, as the engine leaves them).
        const float keep = 1 - 0.05f * kDt;
        const float angular_damping = 1 - std::pow(keep, 1 / kDt);
        const Vec3 centre = centre_of_cube(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k) {
                    shapes_.push_back(std::make_unique<btSphereShape>(0.5f));
                    btVector3 inertia;
                    shapes_.back()->calculateLocalInertia(1, inertia);
                    auto body = std::make_unique<btRigidBody>(
                        btRigidBody::btRigidBodyConstructionInfo(1, nullptr, shapes_.back().get(), inertia));
                    const Vec3 p = sphere_at(n, i, j, k);
                    body->setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
                    body->setDamping(0, angular_damping);
                    world_.addRigidBody(body.get(), 1, -1);
                    // The same push: linear fall-off, the centre lowered by the upward modifier.
                    Vec3 d = p - centre;
                    const float dist = d.length();
                    if (dist <= kRadius) {
                        d.y += kUpwards;
                        const Vec3 v = d.normalized() * (kForce * (1 - dist / kRadius));
                        body->setLinearVelocity(btVector3(v.x, v.y, v.z));
                    }
                    bodies_.push_back(std::move(body));
                }
    }
    ~BulletBurst() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        world_.removeRigidBody(&ground_);
    }
    void frame() { world_.stepSimulation(kDt, 0); }
    double checksum() const {
        double sum = 0;
        for (auto& b : bodies_) {
            const btVector3& p = b->getWorldTransform().getOrigin();
            sum += double(p.x()) + p.y() + p.z();
        }
        return sum;
    }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btBoxShape ground_shape_;
    btRigidBody ground_;
    std::vector<std::unique_ptr<btSphereShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

template <class Burst>
double timed_frame(Burst& b) {
    const double t0 = thread_us();
    b.frame();
    return thread_us() - t0;
}

}  // namespace

int main(int argc, char** argv) {
    Log::set_echo(false);
    if (argc == 3) {
        const int n = std::atoi(argv[2]);
        std::vector<double> us;
        if (std::string(argv[1]) == "engine") {
            EngineBurst burst(n);
            for (int f = 0; f < kFrames; ++f) us.push_back(timed_frame(burst));
        } else {
            BulletBurst burst(n);
            for (int f = 0; f < kFrames; ++f) us.push_back(timed_frame(burst));
        }
        std::printf("physics_burst %d %s median_us=%.1f\n", n * n * n, argv[1], median(us));
        return 0;
    }

    double ratio_at_1000 = 0;
    for (int n : {5, 10, 15}) {
        const int count = n * n * n;
        const int repeats = n == 15 ? 2 : 4;
        std::vector<double> engine_us, bullet_us;
        long landings = 0;
        double engine_sum = 0, bullet_sum = 0;
        for (int r = 0; r < repeats; ++r) {
            EngineBurst e(n);
            BulletBurst b(n);
            for (int f = 0; f < kFrames; ++f) {
                if (f % 2) {
                    engine_us.push_back(timed_frame(e));
                    bullet_us.push_back(timed_frame(b));
                } else {
                    bullet_us.push_back(timed_frame(b));
                    engine_us.push_back(timed_frame(e));
                }
            }
            landings = e.landings();
            engine_sum = e.checksum();
            bullet_sum = b.checksum();
        }
        const double e = median(engine_us), b = median(bullet_us);
        std::printf("physics_burst %d engine median_us=%.1f per_body_ns=%.1f\n", count, e, e * 1000 / count);
        std::printf("physics_burst %d bullet median_us=%.1f\n", count, b);
        std::fprintf(stderr, "# %d spheres: %ld landings reported; final checksum engine %.6f, bullet %.6f\n", count,
                     landings, engine_sum, bullet_sum);
        std::fflush(stdout);
        if (n == 10) ratio_at_1000 = e / b;
    }
    std::printf("ratio engine/bullet: %.3f\n", ratio_at_1000);
    return 0;
}
