// The cost of one headless frame (dt 1/60 s) of every scene in content/scenes/,
// over 3,000 frames: once with the hero idle and once with each of the scene's
// bundled scripts (see bench_content.h). Prints the median and the 95th
// percentile of the frame time:
//     stage_frame Game_1 median_us=41.2 p95_us=58.0
//     stage_frame Game_1:game1_fall median_us=44.0 p95_us=61.3
// A script plays on after its "quit" (the frames go on idle) and follows the
// scene changes it causes: the label names where the run started. Idle, a
// scene that hands over to another by itself (the loading screen) starts again
// after each handover, so that its row measures that scene's own frames.
//
// The benchmark measures itself with the wall clock; the game inside reads game time only.
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/runner/script.h"
#include "bench/bench_content.h"
#include "engine/core/log.h"
#include "engine/engine.h"

using namespace tamburo;
using namespace tamburo::bench;

namespace {

constexpr int kFrames = 3000;
constexpr float kDt = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

void stage_frame(benchmark::State& state, const StageRun& run) {
    ScratchDir data("stage-frame");
    {
        ProgressStore store(data.path());
        seed_progress(store);
    }
    if (run.scene.empty()) {
        state.SkipWithError(
            (run.script.filename().string() + " names no scene of content/scenes/ in a \"# scene: NAME\" line")
                .c_str());
        return;
    }
    Engine engine({kContent, data.path(), 1, true});
    if (!engine.load_scene_now(run.scene)) {
        state.SkipWithError(engine.last_content_error().c_str());
        return;
    }
    std::optional<ScriptPlayer> player;
    if (!run.script.empty()) {
        std::ifstream in(run.script);
        std::stringstream text;
        text << in.rdbuf();
        Script script;
        std::string error;
        if (!in || !parse_script(text.str(), script, error)) {
            state.SkipWithError((run.script.filename().string() + ": " + error).c_str());
            return;
        }
        player.emplace(std::move(script));
        engine.on_input = [&] { player->feed(engine); };
    }

    std::vector<double> us;
    us.reserve(kFrames);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine.tick(kDt);
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(seconds);
        us.push_back(seconds * 1e6);
        // Idle, a scene that hands over by itself (the loading screen) is what is
        // measured, not the scene it opens: it starts again, outside the measurement.
        if (run.script.empty() && engine.active_scene_name() != run.scene && !engine.load_scene_now(run.scene)) {
            state.SkipWithError(engine.last_content_error().c_str());
            return;
        }
    }
    state.counters["median_us"] = quantile(us, 0.5);
    state.counters["p95_us"] = quantile(us, 0.95);
}

}  // namespace

int main(int argc, char** argv) {
    Log::set_echo(false);
    for (const StageRun& run : stage_runs())
        benchmark::RegisterBenchmark(("stage_frame/" + run.label).c_str(), stage_frame, run)
            ->Iterations(kFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    return run_benchmarks(argc, argv);
}
