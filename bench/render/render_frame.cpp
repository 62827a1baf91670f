// The cost of drawing one frame of every scene in content/scenes/ at 1280 x 720
// offscreen: one case a scene and quality, named <Scene>/<quality>; the stages
// also as <Scene>_shadowless/default, without their round shadows; a scene of
// sphere bursts also at its height (<Scene>_storm). "default" is what the
// desktop draws with on this machine's renderer; "msaa4" smooths edges with 4
// samples a pixel, as a graphics card does. A frame is timed to its end
// (glFinish), at full scale.
//
// The software renderer's figures swing by tens of percent from one second to
// the next on two cores, so the cases are not timed one after the other: every
// case is set up and drawn a few times first (the renderer compiles a shader
// variant the first time it meets a state), then the rounds take turns, each
// round drawing every case a few frames, and a case's figure is the median of
// its rounds. What the machine does meanwhile falls on every case alike; the
// floor (one lit plane, "_plane/default") is drawn just before each case in each
// round, and a case's ratio to it is the median of its rounds' ratios. One line
// a case:
//
//     render_frame <Case> ms=<median> lo_ms=<lowest round> hi_ms=<highest round>
//         planes=<median ratio to _plane/default> cpu_ms=<all threads> draw_calls=<n> ...
//
// and a stage drawn without its shadows also says what they cost: shadows_ms=<the
// median of the rounds' differences between the stage with and without them>.
//
// The last line, "render_frame _cores cores=<n> others_pct=<%>", says how much of
// the cores the program could use other programs took meanwhile.
//
// Arguments: a regular expression picking the cases (the floor is always
// drawn), --rounds N (default 21). With TAMBURO_RENDER_SHOTS=<folder> set, each
// case's frame is written there as <Scene>_<quality>.png, for comparing pictures.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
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
// Frames drawn before the rounds, and in each round; rounds by default.
constexpr int kWarmFrames = 4, kRoundFrames = 3, kDefaultRounds = 21;
const char* const kFloor = "_plane/default";

double process_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double wall_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The busy time of the cores this program may run on, in ms since boot, from
// /proc/stat (0 where it cannot be read): set against the program's own CPU time,
// it tells how much of them other programs took while the rounds ran.
double cores_busy_ms() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    std::ifstream stat("/proc/stat");
    const double ms_per_tick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    double busy = 0;
    for (std::string line; std::getline(stat, line);) {
        int cpu = -1;
        unsigned long long user, nice, system, idle, iowait, irq, softirq, steal;
        if (std::sscanf(line.c_str(), "cpu%d %llu %llu %llu %llu %llu %llu %llu %llu", &cpu, &user, &nice, &system,
                        &idle, &iowait, &irq, &softirq, &steal) != 9 ||
            cpu < 0 || !CPU_ISSET(cpu, &allowed))
            continue;
        busy += static_cast<double>(user + nice + system + irq + softirq + steal) * ms_per_tick;
    }
    return busy;
}

// One thing to draw: its own engine and renderer, kept for the whole run.
struct Case {
    std::string name, shot;  // shot: the picture's file name, "" for none
    RenderQuality quality;
    std::function<Scene*(Engine&)> prepare;  // loads and plays the scene up to the frame drawn
    bool shadows = true;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Renderer> renderer;
    Scene* scene = nullptr;
    std::string error;
    std::vector<double> rounds_ms;  // the median frame of each round
    std::vector<double> ratios;     // each round's against the floor's frames drawn next to it
    double cpu_ms = 0;              // all threads, summed over the rounds' frames
    int frames = 0;
};

// A second into the scene (the hero has settled, the camera follows), or as
// far as it goes when it moves on to another scene sooner (a loading screen).
Scene* a_second_in(Engine& engine, const std::string& name) {
    if (!engine.load_scene_now(name)) return nullptr;
    int frames = 0;
    while (frames < 60 && engine.scene() && engine.scene()->name() == name) {
        engine.tick(1.0f / 60);
        ++frames;
    }
    if (frames < 60) {
        engine.load_scene_now(name);
        for (int i = 0; i + 1 < frames; ++i) engine.tick(1.0f / 60);
    }
    return engine.scene();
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
Scene* at_the_storm(Engine& engine, const std::string& name) {
    if (!engine.load_scene_now(name)) return nullptr;
    for (int i = 0; i < 60; ++i) engine.tick(1.0f / 60);
    for (Object* burst : sphere_bursts(*engine.scene())) burst->set_active(true);
    for (int i = 0; i < 90; ++i) engine.tick(1.0f / 60);
    return engine.scene();
}

// The floor every frame starts from: a camera over nothing or over one plane, no UI.
Scene* the_floor(Engine& engine, bool plane) {
    Scene& scene = engine.start_empty_scene();
    Object* camera = scene.create("Camera");
    camera->add_component<Camera>();
    camera->set_position({0, 3, -8});
    camera->set_euler_angles({15, 0, 0});
    if (plane) scene.create("Floor")->add_component<MeshRenderer>()->mesh = "plane";
    return &scene;
}

// Draws one frame of the case into the target and waits for its end; its time in ms.
double draw_frame(Case& c, OffscreenTarget& target) {
    const double start = wall_ms();
    target.bind();
    c.renderer->draw(c.scene, target.width(), target.height(), 1.0f / 60);
    glFinish();
    return wall_ms() - start;
}

// `with_shadows`: for a stage drawn without its shadows, the same stage with them
// (else null): the shadows' cost is the median of the rounds' differences.
void print_case(const Case& c, const Case* with_shadows) {
    if (!c.error.empty()) {
        std::printf("render_frame %s error=\"%s\"\n", c.name.c_str(), c.error.c_str());
        return;
    }
    const double ms = bench::median(c.rounds_ms);
    const FrameStats& s = c.renderer->stats();
    std::string shadows;
    if (with_shadows && with_shadows->error.empty() && with_shadows->rounds_ms.size() == c.rounds_ms.size()) {
        std::vector<double> cost;
        for (std::size_t r = 0; r < c.rounds_ms.size(); ++r)
            cost.push_back(with_shadows->rounds_ms[r] - c.rounds_ms[r]);
        shadows = " shadows_ms=" + std::to_string(bench::median(cost));
    }
    std::printf(
        "render_frame %s ms=%.3f lo_ms=%.3f hi_ms=%.3f planes=%.2f%s cpu_ms=%.3f draw_calls=%d scene_draw_calls=%d "
        "ui_draw_calls=%d objects=%d shadows=%d triangles=%d\n",
        c.name.c_str(), ms, *std::min_element(c.rounds_ms.begin(), c.rounds_ms.end()),
        *std::max_element(c.rounds_ms.begin(), c.rounds_ms.end()),
        c.name == kFloor   ? 1.0
        : c.ratios.empty() ? 0.0
                           : bench::median(c.ratios),
        shadows.c_str(), c.frames ? c.cpu_ms / c.frames : 0, s.draw_calls, s.scene_draw_calls, s.ui_draw_calls,
        s.objects, s.shadows, s.triangles);
}

}  // namespace

int main(int argc, char** argv) {
    Log::set_echo(false);
    std::string filter = ".*";
    int rounds = kDefaultRounds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (!arg.empty() && arg[0] != '-')
            filter = arg;
        else {
            std::fprintf(stderr, "usage: render_frame [CASE_REGEX] [--rounds N]\n");
            return 2;
        }
    }
    std::string why;
    std::unique_ptr<GpuContext> gpu = GpuContext::create_offscreen(why);
    if (!gpu) {
        std::fprintf(stderr, "render_frame: no offscreen GL context: %s\n", why.c_str());
        return 1;
    }
    const RenderQuality chosen = default_quality(is_software_renderer(gl_renderer_name()));
    RenderQuality msaa = chosen;
    msaa.antialiasing = Antialiasing::msaa4;
    const std::pair<const char*, RenderQuality> qualities[] = {{"default", chosen}, {"msaa4", msaa}};

    std::vector<Case> cases;
    auto add = [&](const std::string& name, RenderQuality quality, std::function<Scene*(Engine&)> prepare,
                   bool shot = true, bool shadows = true) {
        std::string file = name;
        std::replace(file.begin(), file.end(), '/', '_');
        Case& c = cases.emplace_back();
        c.name = name;
        c.shot = shot ? file : "";
        c.quality = quality;
        c.prepare = std::move(prepare);
        c.shadows = shadows;
    };
    Engine names({TAMBURO_CONTENT_DIR, "", 1, true});
    for (const std::string& scene : names.scene_names()) {
        for (const auto& [q, quality] : qualities)
            add(scene + "/" + q, quality, [scene](Engine& e) { return a_second_in(e, scene); });
        // A stage drawn without its round shadows, at the default quality: what they cost.
        if (scene.rfind("Game_", 0) == 0)
            add(
                scene + "_shadowless/default", chosen, [scene](Engine& e) { return a_second_in(e, scene); }, false,
                false);
        // A scene of sphere bursts is held to the budget at its heaviest too.
        if (!names.load_scene_now(scene) || sphere_bursts(*names.scene()).empty()) continue;
        for (const auto& [q, quality] : qualities)
            add(scene + "_storm/" + q, quality, [scene](Engine& e) { return at_the_storm(e, scene); });
    }
    for (const auto& [q, quality] : qualities) {
        add(
            std::string("_clear/") + q, quality, [](Engine& e) { return the_floor(e, false); }, false);
        add(
            std::string("_plane/") + q, quality, [](Engine& e) { return the_floor(e, true); }, false);
    }
    const std::regex pick(filter);
    std::erase_if(cases, [&](const Case& c) { return c.name != kFloor && !std::regex_search(c.name, pick); });

    OffscreenTarget plain(kWidth, kHeight, samples_of(Antialiasing::none));
    OffscreenTarget smooth(kWidth, kHeight, samples_of(Antialiasing::msaa4));
    auto target_of = [&](const Case& c) -> OffscreenTarget& {
        return c.quality.antialiasing == Antialiasing::none ? plain : smooth;
    };
    const char* shots = std::getenv("TAMBURO_RENDER_SHOTS");
    // Every case's engine lives to the end, and a scene may leave word for the next
    // menu start in the game's own state (the loading screen, opened without a stage,
    // says it could not open one): set up from the last case to the first, the menu
    // comes before the loading screen and shows what a fresh start shows.
    for (auto it = cases.rbegin(); it != cases.rend(); ++it) {
        Case& c = *it;
        c.engine = std::make_unique<Engine>(EngineConfig{TAMBURO_CONTENT_DIR, "", 1, true});
        c.scene = c.prepare(*c.engine);
        if (!c.scene) {
            c.error = "scene does not load: " + c.engine->last_content_error();
            continue;
        }
        c.renderer = std::make_unique<Renderer>();
        c.renderer->set_shadows(c.shadows);
        for (int i = 0; i < kWarmFrames; ++i) draw_frame(c, target_of(c));
        if (shots && *shots && !c.shot.empty()) {
            const std::string file = (std::filesystem::path(shots) / (c.shot + ".png")).string();
            if (!write_png(file, kWidth, kHeight, target_of(c).read_rgba(), why))
                std::fprintf(stderr, "render_frame: %s\n", why.c_str());
        }
    }
    auto floor = std::find_if(cases.begin(), cases.end(), [](const Case& c) { return c.name == kFloor; });
    Case* const ground = floor != cases.end() && floor->error.empty() ? &*floor : nullptr;
    // A round's frames of a case: their median.
    auto time_round = [&](Case& c) {
        std::vector<double> frame_ms(kRoundFrames);
        const double cpu_start = process_cpu_ms();
        for (double& ms : frame_ms) ms = draw_frame(c, target_of(c));
        c.cpu_ms += process_cpu_ms() - cpu_start;
        c.frames += kRoundFrames;
        c.rounds_ms.push_back(bench::median(frame_ms));
        return c.rounds_ms.back();
    };
    const double busy_start = cores_busy_ms(), cpu_start = process_cpu_ms(), wall_start = wall_ms();
    for (int r = 0; r < rounds; ++r) {
        // Each round starts at another case, so that no case always follows the same one;
        // the floor is drawn just before each case, for the case's ratio to it.
        for (std::size_t k = 0; k < cases.size(); ++k) {
            Case& c = cases[(k + static_cast<std::size_t>(r)) % cases.size()];
            if (!c.error.empty() || &c == ground) continue;
            const double floor_ms = ground ? time_round(*ground) : 0;
            const double ms = time_round(c);
            if (floor_ms > 0) c.ratios.push_back(ms / floor_ms);
        }
    }
    const double others_ms = cores_busy_ms() - busy_start - (process_cpu_ms() - cpu_start);
    cpu_set_t allowed;
    const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
    for (const Case& c : cases) {
        const Case* with_shadows = nullptr;
        if (const auto cut = c.name.find("_shadowless/"); cut != std::string::npos) {
            const std::string shadowed = c.name.substr(0, cut) + "/" + c.name.substr(cut + 12);
            for (const Case& o : cases)
                if (o.name == shadowed) with_shadows = &o;
        }
        print_case(c, with_shadows);
    }
    // What other programs took of this program's cores while the rounds ran (a tick's rounding aside).
    std::printf("render_frame _cores cores=%d others_pct=%.0f\n", cores,
                std::max(0.0, 100 * others_ms / (cores * (wall_ms() - wall_start))));
    cases.clear();
    gpu.reset();
    return 0;
}
