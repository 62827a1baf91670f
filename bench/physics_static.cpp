// The cost of fixed box colliders (a course's walls, steps and crates) in the
// physics step: N boxes that no rigid body carries, on a grid with gaps between
// them, and beside them the few things that do move every frame (a ball that
// rolls over the boxes, a kinematic mover that code walks about, as a wolf or a
// frog, and a ground ray a frame, as the hero casts).
//
// For each size it prints one line:
//     physics_static <N> per_collider_ns=<steady frame ns per collider> second_frame_ms=<ms> first_frame_ms=<ms>
// per_collider_ns is the median frame (one physics step at 1/60 s, the whole
// engine frame) over 600 frames of a world that has held its boxes for a while,
// divided by N: with a step that leaves unmoved colliders alone it falls as N
// grows, and a step that walks every collider shows as a figure that stays or
// grows. second_frame_ms is the frame after the one in which all N boxes appear
// at once: the frame that pays for a bulk of new colliders settling in.
// first_frame_ms is the frame in which they appear, which places every one of
// them: it grows with N, and should grow no faster.
//
// Frame times are this thread's CPU time; each size runs a few rounds and the
// medians are reported.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "bench_timing.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"

using namespace tamburo;

namespace {

constexpr int kSteadyFrames = 600;
constexpr int kRounds = 3;
constexpr float kDt = 1.0f / 60.0f;

using bench::median;
using bench::thread_us;

// Walks to and fro along x, a fixed step a frame, as the chase's wolves do.
class Pacer : public Behaviour {
    TAMBURO_COMPONENT(Pacer)
protected:
    void update() override {
        const double a = engine().time.time * 0.5;
        object().set_position({float(10 * std::sin(a)), 0.5f, -3});
    }
};

// Casts the hero's ground ray every frame.
class GroundRay : public Behaviour {
    TAMBURO_COMPONENT(GroundRay)
public:
    int hits = 0;

protected:
    void update() override {
        RaycastHit hit;
        if (physics::raycast(scene(), object().position(), Vec3::down(), 5, hit)) ++hits;
    }
};

class StaticWorld {
public:
    StaticWorld() : engine_({TAMBURO_CONTENT_DIR, "", 1, true}) {
        engine_.time.fixed_delta_time = kDt;  // one physics step per frame
        Scene& scene = engine_.start_empty_scene("PhysicsStatic");
        Object* ground = create_primitive(scene, PrimitiveType::cube, "Ground");
        ground->set_local_scale({400, 1, 400});
        ground->set_position({0, -0.5f, 0});

        Object* ball = create_primitive(scene, PrimitiveType::sphere, "Ball");
        ball->set_position({0, 3, 0});
        ball->add_component<Rigidbody>()->set_velocity({1.5f, 0, 1});
        ball->add_component<GroundRay>();

        Object* mover = create_primitive(scene, PrimitiveType::cube, "Mover");
        auto* body = mover->add_component<Rigidbody>();
        body->set_kinematic(true);
        body->set_use_gravity(false);
        mover->add_component<Pacer>();
        engine_.tick(kDt);
    }

    // N boxes at once, 1 m cubes on a 2 m grid around the middle, standing on the ground.
    void add_boxes(int n) {
        Scene& scene = *engine_.scene();
        const int side = int(std::ceil(std::sqrt(double(n))));
        for (int i = 0; i < n; ++i) {
            Object* o = scene.create("Box");
            o->set_position({float(i % side - side / 2) * 2.0f, 0.5f, float(i / side - side / 2) * 2.0f});
            o->add_component<BoxCollider>();
        }
    }

    double frame_us() {
        const double t0 = thread_us();
        engine_.tick(kDt);
        return thread_us() - t0;
    }

private:
    Engine engine_;
};

}  // namespace

int main() {
    Log::set_echo(false);
    for (int n : {500, 2000, 8000}) {
        std::vector<double> per_collider, first, second;
        for (int r = 0; r < kRounds; ++r) {
            StaticWorld world;
            for (int f = 0; f < 30; ++f) world.frame_us();
            world.add_boxes(n);
            first.push_back(world.frame_us() / 1000);  // the frame that places them
            second.push_back(world.frame_us() / 1000);
            // Long enough for Bullet's broadphase to settle the boxes among its fixed proxies.
            for (int f = 0; f < 300; ++f) world.frame_us();
            std::vector<double> us;
            for (int f = 0; f < kSteadyFrames; ++f) us.push_back(world.frame_us());
            per_collider.push_back(median(us) * 1000 / n);
        }
        std::printf("physics_static %d per_collider_ns=%.2f second_frame_ms=%.3f first_frame_ms=%.3f\n", n,
                    median(per_collider), median(second), median(first));
        std::fflush(stdout);
    }
    return 0;
}
