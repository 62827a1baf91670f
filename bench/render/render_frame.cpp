// The cost of drawing one frame of every scene in content/scenes/ at 1280 x 720
// offscreen, with the frame's draw calls: one benchmark a scene and quality,
// named render/<Scene>/<quality>; the stages also as render/<Scene>_shadowless/default,
// without their round shadows. "default" is what the desktop draws with on
// this machine's renderer; "msaa4" smooths edges with 4 samples a pixel, as a
// graphics card does. The frame is timed to its end (glFinish), at full scale.
//
// With TAMBURO_RENDER_SHOTS=<folder> set, the timed frame of each benchmark is
// also written there as <Scene>_<quality>.png, for comparing pictures. The
// counter cpu_ms is the CPU time of all the program's threads a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/render/gl.h"
#include "engine/render/quality.h"
#include "engine/render/render.h"
#include "engine/scene/camera.h"
#include "engine/scene/mesh_renderer.h"

namespace {

using namespace tamburo;

constexpr int kWidth = 1280, kHeight = 720;

double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The program's one offscreen context, made before the benchmarks are registered.
std::unique_ptr<GpuContext> gpu;

// Times one frame of `scene` with `quality`, until the benchmark has enough.
void time_frames(benchmark::State& state, Renderer& renderer, Scene* scene, const RenderQuality& quality,
                 const std::string& shot) {
    OffscreenTarget target(kWidth, kHeight, samples_of(quality.antialiasing));
    const double cpu_start = process_cpu_ms();
    for (auto _ : state) {
        target.bind();
        renderer.draw(scene, target.width(), target.height(), 1.0f / 60);
        glFinish();
    }
    // The work of every thread, the renderer's included: a busy machine stretches a
    // frame's time on the clock, much less the work it takes.
    if (state.iterations() > 0)
        state.counters["cpu_ms"] = (process_cpu_ms() - cpu_start) / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = renderer.stats().draw_calls;
    state.counters["scene_draw_calls"] = renderer.stats().scene_draw_calls;
    state.counters["ui_draw_calls"] = renderer.stats().ui_draw_calls;
    state.counters["objects"] = renderer.stats().objects;
    state.counters["shadows"] = renderer.stats().shadows;
    state.counters["triangles"] = renderer.stats().triangles;
    if (const char* folder = std::getenv("TAMBURO_RENDER_SHOTS"); folder && *folder && !shot.empty()) {
        const std::string name = (std::filesystem::path(folder) / (shot + ".png")).string();
        std::string why;
        const auto pixels = target.read_rgba();
        if (!write_png(name, kWidth, kHeight, pixels, why)) state.SkipWithError(why.c_str());
    }
}

void render_scene(benchmark::State& state, const std::string& name, RenderQuality quality, const std::string& shot,
                  bool shadows = true) {
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    if (!engine.load_scene_now(name)) {
        state.SkipWithError(("scene does not load: " + engine.last_content_error()).c_str());
        return;
    }
    // A second into the scene (the hero has settled, the camera follows), or as
    // far as it goes when it moves on to another scene sooner (a loading screen).
    int frames = 0;
    while (frames < 60 && engine.scene() && engine.scene()->name() == name) {
        engine.tick(1.0f / 60);
        ++frames;
    }
    if (frames < 60) {
        engine.load_scene_now(name);
        for (int i = 0; i + 1 < frames; ++i) engine.tick(1.0f / 60);
    }
    Renderer renderer;
    renderer.set_shadows(shadows);
    time_frames(state, renderer, engine.scene(), quality, shot);
}

// The objects of a scene that burst into spheres (a SphereExplosion on them), active or not.
std::vector<Object*> sphere_bursts(const Scene& scene) {
    std::vector<Object*> out;
    for (Object* o : scene.walk_all())
        for (const auto& c : o->components())
            if (std::string(c->type_name()) == "SphereExplosion") out.push_back(o);
    return out;
}

// A scene of sphere bursts at its height: a second in, every burst switched on
// at once (as the stage's countdown does one by one), then 1.5 s of the blast.
void render_storm(benchmark::State& state, const std::string& name, RenderQuality quality, const std::string& shot) {
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    if (!engine.load_scene_now(name)) {
        state.SkipWithError(("scene does not load: " + engine.last_content_error()).c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) engine.tick(1.0f / 60);
    for (Object* burst : sphere_bursts(*engine.scene())) burst->set_active(true);
    for (int i = 0; i < 90; ++i) engine.tick(1.0f / 60);
    Renderer renderer;
    time_frames(state, renderer, engine.scene(), quality, shot);
}

// The floor every frame starts from: a camera over nothing or over one plane, no UI.
void render_floor(benchmark::State& state, bool plane, RenderQuality quality, const std::string& shot) {
    Engine engine({TAMBURO_CONTENT_DIR, "", 1, true});
    Scene& scene = engine.start_empty_scene();
    Object* camera = scene.create("Camera");
    camera->add_component<Camera>();
    camera->set_position({0, 3, -8});
    camera->set_euler_angles({15, 0, 0});
    if (plane) scene.create("Floor")->add_component<MeshRenderer>()->mesh = "plane";
    Renderer renderer;
    time_frames(state, renderer, &scene, quality, shot);
}

}  // namespace

int main(int argc, char** argv) {
    Log::set_echo(false);
    std::string why;
    gpu = GpuContext::create_offscreen(why);
    if (!gpu) {
        std::fprintf(stderr, "render_frame: no offscreen GL context: %s\n", why.c_str());
        return 1;
    }
    const RenderQuality chosen = default_quality(is_software_renderer(gl_renderer_name()));
    struct Named {
        const char* name;
        RenderQuality quality;
    };
    RenderQuality msaa = chosen;
    msaa.antialiasing = Antialiasing::msaa4;
    const Named qualities[] = {{"default", chosen}, {"msaa4", msaa}};

    Engine names({TAMBURO_CONTENT_DIR, "", 1, true});
    auto add = [](const std::string& name, auto&& fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->Unit(benchmark::kMillisecond)
            // The frame's time is on the renderer's threads: iterations are counted by the clock.
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    for (const std::string& scene : names.scene_names()) {
        for (const auto& q : qualities)
            add("render/" + scene + "/" + q.name, [scene, quality = q.quality, shot = scene + "_" + q.name](
                                                      benchmark::State& s) { render_scene(s, scene, quality, shot); });
        // A stage drawn without its round shadows, at the default quality: what they cost.
        if (scene.rfind("Game_", 0) == 0)
            add("render/" + scene + "_shadowless/default",
                [scene, quality = chosen](benchmark::State& s) { render_scene(s, scene, quality, "", false); });
        // A scene of sphere bursts is held to the budget at its heaviest too.
        if (!names.load_scene_now(scene) || sphere_bursts(*names.scene()).empty()) continue;
        for (const auto& q : qualities)
            add("render/" + scene + "_storm/" + q.name,
                [scene, quality = q.quality, shot = scene + "_storm_" + q.name](benchmark::State& s) {
                    render_storm(s, scene, quality, shot);
                });
    }
    for (const auto& q : qualities) {
        add(std::string("render/_clear/") + q.name,
            [quality = q.quality](benchmark::State& s) { render_floor(s, false, quality, ""); });
        add(std::string("render/_plane/") + q.name,
            [quality = q.quality](benchmark::State& s) { render_floor(s, true, quality, ""); });
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gpu.reset();
    return 0;
}
