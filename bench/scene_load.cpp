// The time to load every scene of content/scenes/ from its file to the end of
// its first frame (dt 1/60 s): reading and building the file and its prefabs,
// loading its sounds and sprites, the creation and scene-start hooks, and one
// frame. Each load gets a fresh engine, so nothing is cached from the load
// before (the engine itself and the store are opened outside the measurement).
// Prints the median and the slowest of the loads:
//     scene_load Game_1 max_ms=4.2 median_ms=3.1
#include <chrono>
#include <memory>

#include "bench/bench_content.h"
#include "engine/core/log.h"
#include "engine/engine.h"

using namespace tamburo;
using namespace tamburo::bench;

namespace {

constexpr int kLoads = 15;
constexpr float kDt = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

void scene_load(benchmark::State& state, const std::string& scene) {
    ScratchDir data("scene-load");
    {
        ProgressStore store(data.path());
        seed_progress(store);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        auto engine = std::make_unique<Engine>(EngineConfig{kContent, data.path(), 1, true});
        const auto t0 = Clock::now();
        const bool loaded = engine->load_scene_now(scene);
        if (loaded) engine->tick(kDt);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!loaded) {
            state.SkipWithError(engine->last_content_error().c_str());
            break;
        }
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1e3);
        engine.reset();  // outside the measurement: the next load starts from nothing
    }
    if (ms.empty()) return;
    state.counters["median_ms"] = quantile(ms, 0.5);
    state.counters["max_ms"] = quantile(ms, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
    Log::set_echo(false);
    for (const std::string& scene : scene_names())
        benchmark::RegisterBenchmark(("scene_load/" + scene).c_str(), scene_load, scene)
            ->Iterations(kLoads)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return run_benchmarks(argc, argv);
}
