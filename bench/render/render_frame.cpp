// The cost of drawing one frame of "Game_1" (or, until it exists, the first
// scene there is) at 1280 x 720 offscreen, with the frame's draw calls.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/render/gl.h"
#include "engine/render/render.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh_renderer.h"

namespace {

using namespace tamburo;

std::string scene_to_draw(Engine& engine) {
    if (engine.has_scene("Game_1")) return "Game_1";
    auto names = engine.scene_names();
    return names.empty() ? "" : names.front();
}

// An offscreen GL context, or none with the benchmark skipped and the reason said.
std::unique_ptr<GpuContext> offscreen_gpu(benchmark::State& state) {
    Log::set_echo(false);
    std::string why;
    auto gpu = GpuContext::create_offscreen(why);
    if (!gpu) state.SkipWithError(("no offscreen GL context: " + why).c_str());
    return gpu;
}

// Times one frame of `scene` at 1280 x 720 with `samples` per pixel, until the benchmark has enough.
void time_frames(benchmark::State& state, Renderer& renderer, Scene* scene, int samples) {
    OffscreenTarget target(1280, 720, samples);
    for (auto _ : state) {
        target.bind();
        renderer.draw(scene, target.width(), target.height(), 1.0f / 60);
        glFinish();
    }
}

void BM_RenderFrame(benchmark::State& state) {
    auto gpu = offscreen_gpu(state);
    if (!gpu) return;
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    const std::string name = scene_to_draw(engine);
    if (name.empty() || !engine.load_scene_now(name)) {
        state.SkipWithError("no scene to draw");
        return;
    }
    // A second into the stage: the hero has settled, the camera follows.
    for (int i = 0; i < 60; ++i) engine.tick(1.0f / 60);
    Renderer renderer;
    time_frames(state, renderer, engine.scene(), static_cast<int>(state.range(0)));
    state.counters["draw_calls"] = renderer.stats().draw_calls;
    state.counters["scene_draw_calls"] = renderer.stats().scene_draw_calls;
    state.counters["objects"] = renderer.stats().objects;
    state.SetLabel(name);
}
// The argument is the framebuffer's samples per pixel: 0 plain, 4 as screenshots and the window have it.
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor every frame starts from: a camera over one plane, no UI.
void BM_EmptyFrame(benchmark::State& state) {
    auto gpu = offscreen_gpu(state);
    if (!gpu) return;
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    Scene& scene = engine.start_empty_scene();
    Object* camera = scene.create("Camera");
    camera->add_component<Camera>();
    camera->set_position({0, 3, -8});
    camera->set_euler_angles({15, 0, 0});
    if (state.range(1)) scene.create("Floor")->add_component<MeshRenderer>()->mesh = "plane";
    Renderer renderer;
    time_frames(state, renderer, &scene, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_EmptyFrame)->Args({0, 0})->Args({0, 1})->Args({4, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
