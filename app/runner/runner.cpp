#include "app/runner/runner.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/script.h"
#include "app/runner/trace.h"
#include "engine/core/current.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"

namespace tamburo {

namespace fs = std::filesystem;

const char* usage_text() {
    return "usage: tamburo [--headless] [--scene NAME] [--frames N] [--dt SECONDS] [--script FILE]\n"
           "               [--trace FILE] [--data-dir DIR] [--content DIR] [--seed N]\n"
           "               [--network online|offline] [--screenshot FILE] [--screenshot-every K DIR] [--help]\n";
}

bool parse_args(int argc, char** argv, RunOptions& o, std::string& error, bool& help) {
    help = false;
    // Plain decimal numbers only: strtod alone would also take "inf", "nan" and hex.
    auto number = [&](const std::string& s, double& out) {
        if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
        char* end = nullptr;
        out = std::strtod(s.c_str(), &end);
        return end && *end == '\0' && std::isfinite(out);
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        double d = 0;
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            if (!number(v, d) || d < 0 || d > 1e12 || d != std::floor(d))
                return error = "--frames takes a whole number", false;
            o.frames = static_cast<long>(d);
        } else if (a == "--dt") {
            if (!value(v)) return false;
            if (!number(v, d) || !(d > 0) || d > 1) return error = "--dt takes seconds above 0 and at most 1", false;
            o.dt = d;
        } else if (a == "--script") {
            if (!value(o.script_file)) return false;
        } else if (a == "--trace") {
            if (!value(o.trace_file)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.data_dir)) return false;
        } else if (a == "--content") {
            if (!value(o.content_dir)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!number(v, d) || d < 0 || d > 4294967295.0 || d != std::floor(d))
                return error = "--seed takes a whole number", false;
            o.seed = static_cast<std::uint32_t>(d);
        } else if (a == "--network") {
            if (!value(v)) return false;
            if (v != "online" && v != "offline") return error = "--network takes online or offline", false;
            o.network = v == "online";
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--screenshot-every") {
            if (!value(v)) return false;
            if (!number(v, d) || d < 1 || d > 1e9 || d != std::floor(d))
                return error = "--screenshot-every takes K >= 1 and a folder", false;
            o.screenshot_every = static_cast<int>(d);
            if (!value(o.screenshot_dir)) return false;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

namespace {

// An installed copy's content (<prefix>/share/tamburo/content beside <prefix>/bin),
// else content/ next to the executable's build folder, found from the executable itself.
fs::path find_content_dir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
#ifdef TAMBURO_INSTALLED_CONTENT
        const fs::path installed = (exe.parent_path() / TAMBURO_INSTALLED_CONTENT).lexically_normal();
        if (fs::is_directory(installed / "scenes", ec)) return installed;
#endif
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
            if (fs::is_directory(dir / "content" / "scenes", ec)) return dir / "content";
    }
#ifdef TAMBURO_SOURCE_CONTENT
    if (fs::is_directory(fs::path(TAMBURO_SOURCE_CONTENT) / "scenes", ec)) return TAMBURO_SOURCE_CONTENT;
#endif
    return "content";
}

}  // namespace

struct Run::State {
    RunOptions options;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Trace> trace;
    std::unique_ptr<ScriptPlayer> player;
    long frame = 0, limit = 0;
};

Run::Run(std::unique_ptr<State> state) : s_(std::move(state)) {}

Run::~Run() = default;

Engine& Run::engine() { return *s_->engine; }

std::unique_ptr<Run> Run::start(const RunOptions& o, int& code) {
    code = kExitOk;
    EngineConfig config;
    config.content_dir = o.content_dir.empty() ? find_content_dir() : fs::path(o.content_dir);
    config.data_dir = o.data_dir.empty() ? ProgressStore::default_dir() : fs::path(o.data_dir);
    config.seed = o.seed;
    config.network = o.network.value_or(true);

    Script script;
    if (!o.script_file.empty()) {
        std::ifstream in(o.script_file);
        if (!in) {
            Log::error("cannot read the script \"" + o.script_file + "\"");
            code = kExitUsage;
            return nullptr;
        }
        std::stringstream s;
        s << in.rdbuf();
        std::string error;
        if (!parse_script(s.str(), script, error)) {
            Log::error(o.script_file + ": " + error);
            code = kExitUsage;
            return nullptr;
        }
    }

    auto state = std::make_unique<State>();
    state->options = o;
    state->engine = std::make_unique<Engine>(config);
    Engine& engine = *state->engine;
    if (!o.trace_file.empty()) {
        state->trace = std::make_unique<Trace>(engine, o.trace_file);
        if (!state->trace->ok()) {
            code = kExitUsage;
            return nullptr;
        }
    }
    if (o.on_engine) o.on_engine(engine);

    std::string first = o.scene;
    if (first.empty()) {
        auto names = engine.scene_names();
        if (engine.has_scene("MainMenu"))
            first = "MainMenu";
        else if (!names.empty())
            first = names.front();
    }
    if (first.empty() || !engine.has_scene(first)) {
        Log::error("no scene \"" + first + "\" in " + (config.content_dir / "scenes").string());
        if (state->trace) state->trace->end();
        code = kExitContent;
        return nullptr;
    }
    if (!engine.load_scene_now(first)) {
        if (state->trace) state->trace->end();
        code = kExitContent;
        return nullptr;
    }

    state->player = std::make_unique<ScriptPlayer>(std::move(script));
    // Whatever a hook feeds (the desktop's keys and pointers) comes after the script.
    engine.on_input = [&engine, player = state->player.get(), fed = engine.on_input] {
        player->feed(engine);
        if (fed) fed();
    };
    // Without --frames a run ends at the script's quit, or after ten minutes of frames.
    constexpr long kDefaultFrameLimit = 36000;
    state->limit = o.frames >= 0 ? o.frames : kDefaultFrameLimit;
    return std::unique_ptr<Run>(new Run(std::move(state)));
}

bool Run::step() {
    State& s = *s_;
    if (s.frame >= s.limit) return false;
    s.engine->tick(static_cast<float>(s.options.dt));
    ++s.frame;
    if (s.player->quit_requested() || s.engine->app().quit_requested()) return false;
    if (s.options.after_frame && !s.options.after_frame(*s.engine)) return false;
    return true;
}

int Run::finish() {
    State& s = *s_;
    if (s.options.on_end) s.options.on_end(*s.engine);
    Log::info("run ended in scene \"" + s.engine->active_scene_name() + "\" after " +
              std::to_string(s.engine->time.frame_count) + " frames");
    if (s.trace) s.trace->end();
    return kExitOk;
}

int run_headless(const RunOptions& options) {
    int code = kExitOk;
    auto run = Run::start(options, code);
    if (!run) return code;
    while (run->step()) {
    }
    return run->finish();
}

}  // namespace tamburo
