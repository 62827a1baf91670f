// The cost of per-frame game logic: 500 behaviours that each move towards a
// target and turn to face it every frame (the straight move and the look-at
// that stage props, followers and enemies do), over 3,000 frames at dt 1/60 s.
// Prints the median and the 95th percentile of the whole frame:
//     logic seekers_500 median_us=20.1 p95_us=22.4
// The target circles, so the look rotation changes in every frame.
#include <chrono>
#include <cmath>

#include "bench/bench_content.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/engine.h"

using namespace tamburo;
using namespace tamburo::bench;

namespace {

constexpr int kFrames = 3000;
constexpr int kSeekers = 500;
constexpr float kDt = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

// Moves towards the target at `speed` units a second and keeps facing it.
class Seeker : public Behaviour {
    TAMBURO_COMPONENT(Seeker)
public:
    Handle<Object> target;
    float speed = 2;

protected:
    void update() override {
        const Vec3 goal = target->position();
        object().set_position(move_towards(object().position(), goal, speed * engine().time.delta_time));
        object().look_at(goal);
    }
};

// Circles the middle of the field once every 10 s.
class Circler : public Behaviour {
    TAMBURO_COMPONENT(Circler)
protected:
    void update() override {
        const double a = engine().time.time * (2 * 3.14159265358979323846 / 10);
        object().set_position({float(20 * std::cos(a)), 1, float(20 * std::sin(a))});
    }
};

void seekers(benchmark::State& state) {
    Engine engine({kContent, "", 1, true});
    Scene& scene = engine.start_empty_scene("Logic");
    Object* target = scene.create("Target");
    target->add_component<Circler>();
    for (int i = 0; i < kSeekers; ++i) {
        Object* o = scene.create("Seeker");
        // A square field 50 units wide, the seekers on a grid.
        o->set_position({float(i % 25) * 2 - 25, 0, float(i / 25) * 2.5f - 25});
        auto* s = o->add_component<Seeker>();
        s->target = target;
        s->speed = 0.5f + float(i % 7) * 0.25f;
    }
    engine.tick(kDt);  // scene-start code outside the measurement

    std::vector<double> us;
    us.reserve(kFrames);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine.tick(kDt);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        us.push_back(seconds * 1e6);
    }
    state.counters["median_us"] = quantile(us, 0.5);
    state.counters["p95_us"] = quantile(us, 0.95);
}

}  // namespace

int main(int argc, char** argv) {
    Log::set_echo(false);
    benchmark::RegisterBenchmark("logic/seekers_500", seekers)
        ->Iterations(kFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    return run_benchmarks(argc, argv);
}
