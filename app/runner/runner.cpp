/*
 * Turns a command line into RunOptions and the options into a run that is played one frame at a
 * time. Run keeps the engine, the trace, the script player and the frame count in one State, and
 * needs its calls in order: start, step until it returns false, finish, then close_files where
 * wanted. In each tick the player feeds the script through the engine's on_input hook, and the
 * trace notes the frame afterwards. A start that fails returns null and puts its exit code in
 * `code`; a run that started gets its code from finish.
 */
#include "app/runner/runner.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner/script.h"
#include "app/runner/stop_signal.h"
#include "app/runner/trace.h"
#include "engine/core/current.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/story/opening_scene.h"

namespace tamburo {

namespace fs = std::filesystem;

namespace {

// An installed copy's content (<prefix>/share/tamburo/content beside <prefix>/bin),
// else content/ next to the executable's build folder, found from the executable itself.
fs::path find_content_dir() {
    // The filesystem calls here take an error_code, so an unreadable link or folder does not throw
    // but moves the search on to the next candidate.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
#ifdef TAMBURO_INSTALLED_CONTENT
        // The macro's path is joined to the executable's folder, and lexically_normal folds any
        // `..` in it without looking at the disk.
        const fs::path installed = (exe.parent_path() / TAMBURO_INSTALLED_CONTENT).lexically_normal();
        if (fs::is_directory(installed / "scenes", ec)) return installed;
#endif
        // Climbs from the executable's folder: for /a/b/build/tamburo it tries /a/b/build, /a/b
        // and /a, and stops before the root. A content folder counts only if it holds a scenes
        // folder.
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
            if (fs::is_directory(dir / "content" / "scenes", ec)) return dir / "content";
    }
#ifdef TAMBURO_SOURCE_CONTENT
    if (fs::is_directory(fs::path(TAMBURO_SOURCE_CONTENT) / "scenes", ec)) return TAMBURO_SOURCE_CONTENT;
#endif
    // The last resort is relative to the current directory and is not tested here; check_options
    // reports it when it does not exist.
    return "content";
}

// A stage opened directly (--scene Game_3) on saved progress without lives plays
// with none: the menu's start is what grants the first ones. Said once, as it starts.
void say_when_a_stage_starts_without_lives(Engine& engine, const std::string& scene_name) {
    Scene* scene = engine.scene();
    // The test is for the key, not its value: a save that holds a "life" of 0 stays silent.
    if (!scene || engine.store().has_key("life")) return;
    bool stage = false;
    // The component is recognised by its type name, which spares the runner an include of the
    // game's class.
    for (auto* o : scene->walk_live())
        for (auto& c : o->components()) stage |= std::string(c->type_name()) == "GameControl";
    if (!stage) return;
    Log::info("\"" + scene_name +
              "\" starts with 0 lives: the saved progress holds no \"life\" (the menu's start grants the first "
              "ones; a script can give some with \"0 progress int life 3\")");
}

}  // namespace

// The text is built on the first call and kept in a static, so the returned pointer stays valid
// and the content folder is searched for just once here.
const char* usage_text() {
    // The default content folder is told as found: an installed copy's, else the source tree's.
    static const std::string text =
        "usage: tamburo [options]\n"
        "  --headless                 no window, no sound device: frames run from the script as fast as they can\n"
        "  --scene NAME               the first scene (default: the script's \"# scene:\" line, else \"TamburoStory\"\n"
        "                             on a first start, else \"MainMenu\")\n"
        "  --frames N                 stop after N frames (default headless: at the script's quit, else after\n"
        "                             36,000; in the window: no limit, it runs until closed or the script quits)\n"
        "  --dt SECONDS               the fixed frame time (default 1/60)\n"
        "  --script FILE              an input script (docs/runner.md: Input scripts)\n"
        "  --trace FILE               write a trace of events, JSON lines (docs/runner.md: Trace)\n"
        "  --data-dir DIR             where progress.db lives (default $XDG_DATA_HOME/tamburo, else "
        "~/.local/share/tamburo)\n"
        "  --content DIR              the content folder (default: the one found from the executable, here\n"
        "                             " +
        find_content_dir().string() +
        ")\n"
        "  --seed N                   the seed of the game's random generator (default 1)\n"
        "  --network online|offline   force network reachability (default online)\n"
        "  --size WxH                 the window's and the offscreen pictures' size in pixels (default 1280x720)\n"
        "  --screenshot FILE          render the last frame (frame N of --frames N) to a PNG\n"
        "  --screenshot-every K DIR   render one PNG every K frames into DIR (also where F12 saves)\n"
        "  --record FILE              in the window only: write what the player did to FILE as an input script\n"
        "  --help                     print this, and the scenes there are\n"
        "exit status: 0 done, 2 usage error, 3 content error, 4 an expectation of the script failed,\n"
        "             5 no display, window or OpenGL, 128 + the signal when stopped by one (130 Ctrl-C,\n"
        "             143 SIGTERM, 129 SIGHUP, 131 SIGQUIT)\n";
    return text.c_str();
}

// A folder given by option is returned as it stands, unchecked. Without one the disk is searched
// again on every call.
fs::path content_dir_of(const RunOptions& o) {
    return o.content_dir.empty() ? find_content_dir() : fs::path(o.content_dir);
}

// A scene's name is its file name without the extension: scenes/Game_3.json gives "Game_3". A
// missing or unreadable folder gives an empty list, not an error.
std::vector<std::string> scene_names(const fs::path& content_dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(content_dir / "scenes", ec), last; !ec && it != last; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) out.push_back(it->path().stem().string());
    // A directory is listed in no particular order, so the sort is what keeps messages the same
    // from one machine to another.
    std::sort(out.begin(), out.end());
    return out;
}

std::string scene_list(const fs::path& content_dir) {
    std::string out;
    for (const auto& name : scene_names(content_dir)) out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? "(none)" : out;
}

// Reads the arguments from left to right, and a repeated option overwrites the earlier one. When
// it returns false, `o` may already hold the options before the bad one. --help only sets its flag
// and parsing goes on, so a later mistake is still an error. Whether files and folders exist is
// left to check_options and Run::start.
bool parse_args(int argc, char** argv, RunOptions& o, std::string& error, bool& help) {
    help = false;
    // Plain decimal numbers only: strtod alone would also take "inf", "nan" and hex.
    auto number = [&](const std::string& s, double& out) {
        // The character test comes first, then strtod must use up the whole text: "1e3" is 1000,
        // "1-2" stops at the minus and is refused, and "1e999" overflows to infinity and is
        // refused by isfinite.
        if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
        char* end = nullptr;
        out = std::strtod(s.c_str(), &end);
        return end && *end == '\0' && std::isfinite(out);
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            // Takes the next argument whatever it looks like, even one that starts with "--", and
            // moves `i` past it so that the loop does not read it as an option.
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
            // "1e3" is accepted as 1000 frames and "2.5" is refused. 0 is allowed: the scene
            // loads, but step ends the run before the first tick.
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
            // 4294967295 is the largest 32-bit unsigned value, so whatever passes fits the cast.
            if (!number(v, d) || d < 0 || d > 4294967295.0 || d != std::floor(d))
                return error = "--seed takes a whole number", false;
            o.seed = static_cast<std::uint32_t>(d);
        } else if (a == "--network") {
            if (!value(v)) return false;
            if (v != "online" && v != "offline") return error = "--network takes online or offline", false;
            // Assigned only when the flag is given; an empty optional lets Run::start choose
            // online.
            o.network = v == "online";
        } else if (a == "--size") {
            if (!value(v)) return false;
            const auto x = v.find('x');
            double w = 0, h = 0;
            // "1280x720" splits at index 4 into "1280" and "720". The npos test must stay first:
            // npos + 1 wraps to 0, and the second substr would then read the whole text as the
            // height.
            if (x == std::string::npos || !number(v.substr(0, x), w) || !number(v.substr(x + 1), h) ||
                w != std::floor(w) || h != std::floor(h) || w < kSmallestSide || h < kSmallestSide || w > 16384 ||
                h > 16384)
                return error = "--size takes WIDTHxHEIGHT in pixels, each 64 to 16384 (1280x720)", false;
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--record") {
            if (!value(o.record_file)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--screenshot-every") {
            if (!value(v)) return false;
            if (!number(v, d) || d < 1 || d > 1e9 || d != std::floor(d))
                return error = "--screenshot-every takes K >= 1 and a folder", false;
            o.screenshot_every = static_cast<int>(d);
            // This option uses up two arguments: K was read into `v` above, and the folder follows
            // it.
            if (!value(o.screenshot_dir)) return false;
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    return true;
}

// Makes the missing folders as a side effect, then only asks about permissions; no picture file is
// created or opened, so an existing one keeps its content.
bool writable_outputs(const RunOptions& o, std::string& why) {
    std::error_code ec;
    if (!o.screenshot_dir.empty()) {
        fs::create_directories(o.screenshot_dir, ec);
        if (!fs::is_directory(o.screenshot_dir) || ::access(o.screenshot_dir.c_str(), W_OK) != 0)
            return why = "--screenshot-every: cannot write into the folder \"" + o.screenshot_dir + "\"", false;
    }
    if (!o.screenshot.empty()) {
        const fs::path file(o.screenshot);
        // A bare name such as "shot.png" has no parent path, so the current folder is the one
        // tested.
        const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
        fs::create_directories(folder, ec);
        if (fs::is_directory(file, ec))
            return why = "--screenshot: \"" + o.screenshot + "\" is a folder, not a file", false;
        // A new file needs only a writable folder, while one that is already there must be
        // writable itself.
        if (!fs::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0 ||
            (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0))
            return why = "--screenshot: cannot write \"" + o.screenshot + "\"", false;
    }
    return true;
}

// Stops at the first problem, so one error is logged at a time. The script's text and the scene's
// name are not looked at here; Run::start does that.
int check_options(const RunOptions& o) {
    const fs::path content = content_dir_of(o);
    std::error_code ec;
    if (!fs::is_directory(content, ec)) {
        Log::error("the content folder \"" + content.string() + "\" does not exist");
        return kExitUsage;
    }
    // Opening a folder as a stream can succeed on Linux and fail only on reading, so it is told
    // apart here with a clearer message.
    if (!o.script_file.empty() && fs::is_directory(o.script_file, ec)) {
        Log::error("the script \"" + o.script_file + "\" is a folder, not a file");
        return kExitUsage;
    }
    if (std::string why; !writable_outputs(o, why)) {
        Log::error(why);
        return kExitUsage;
    }
    return kExitOk;
}

// Members are destroyed in reverse order, the player, then the trace, then the engine, so the
// engine outlives the two that are hooked to it. `frame` counts the ticks of this run and is
// compared with `limit`.
struct Run::State {
    RunOptions options;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Trace> trace;
    std::unique_ptr<ScriptPlayer> player;
    long frame = 0, limit = 0;
    int exit_code = kExitOk;  // a stop signal's, once one came
};

Run::Run(std::unique_ptr<State> state) : s_(std::move(state)) {}

Run::~Run() = default;

Engine& Run::engine() { return *s_->engine; }

std::unique_ptr<Run> Run::start(const RunOptions& o, int& code) {
    // Before anything opens: a stop signal from here on ends the run at its first frame boundary.
    catch_stop_signals();
    code = check_options(o);
    if (code != kExitOk) return nullptr;
    EngineConfig config;
    config.content_dir = content_dir_of(o);
    config.data_dir = o.data_dir.empty() ? ProgressStore::default_dir() : fs::path(o.data_dir);
    config.seed = o.seed;
    config.network = o.network.value_or(true);

    if (o.headless && !o.record_file.empty()) {
        Log::error("--record records a player in the window; a headless run has none");
        code = kExitUsage;
        return nullptr;
    }
    Script script;
    if (!o.script_file.empty()) {
        std::ifstream in(o.script_file);
        std::stringstream s;
        if (in) s << in.rdbuf();
        // An empty file is accepted: copying no characters sets the fail flag on `s`, not on `in`,
        // and the empty text parses to a script without commands.
        if (!in || in.bad()) {
            Log::error("cannot read the script \"" + o.script_file + "\"");
            code = kExitUsage;
            return nullptr;
        }
        std::string error;
        if (!parse_script(s.str(), script, error)) {
            Log::error(o.script_file + ": " + error);
            code = kExitUsage;
            return nullptr;
        }
    }

    auto state = std::make_unique<State>();
    state->options = o;
    // The trace before the engine: what the saved progress says as it opens is in it.
    if (!o.trace_file.empty()) {
        state->trace = std::make_unique<Trace>(o.trace_file);
        if (!state->trace->ok()) {
            code = kExitUsage;
            return nullptr;
        }
    }
    state->engine = std::make_unique<Engine>(config);
    Engine& engine = *state->engine;
    // Gives the engine the same question step asks between frames, so it can ask while it is at
    // work.
    engine.stopping = [] { return stop_signal() != 0; };
    // Attached before the on_engine hook and the first scene, so that the trace can take in what
    // they cause.
    if (state->trace) state->trace->attach(engine);
    if (o.on_engine) o.on_engine(engine);

    // Copied out before the move below, after which the script's own string can no longer be
    // relied on.
    const std::string scene_of_script = script.scene;
    state->player = std::make_unique<ScriptPlayer>(std::move(script));
    if (Trace* trace = state->trace.get())
        state->player->on_expect = [trace](int line, bool ok) { trace->expect(line, ok); };
    // The script's progress lines must be in the store before the first scene is chosen and
    // loaded, or that scene would start without them.
    state->player->before_start(engine);

    // --scene, else the scene the script names in its "# scene:" line, else the opening scene.
    const std::string first = !o.scene.empty()           ? o.scene
                              : !scene_of_script.empty() ? scene_of_script
                                                         : opening_scene(engine);
    // The error lists the scenes there are, so a mistyped name can be put right from the message
    // alone. The trace is ended on this way out as well.
    if (first.empty() || !engine.has_scene(first)) {
        Log::error("no scene \"" + first + "\" in " + (config.content_dir / "scenes").string() +
                   "; the scenes are: " + scene_list(config.content_dir));
        if (state->trace) state->trace->end();
        code = kExitContent;
        return nullptr;
    }
    if (!engine.load_scene_now(first)) {
        if (state->trace) state->trace->end();
        code = kExitContent;
        return nullptr;
    }
    say_when_a_stage_starts_without_lives(engine, first);

    // Whatever a hook feeds (the desktop's keys and pointers) comes after the script.
    engine.on_input = [&engine, player = state->player.get(), fed = engine.on_input] {
        player->feed(engine);
        if (fed) fed();
    };
    // Without --frames a run ends at the script's quit, or after ten minutes of frames.
    constexpr long kDefaultFrameLimit = 36000;
    // Any negative count means no limit was given. The limit is in frames, not seconds: 36,000
    // frames last 600 s at 1/60, but 18,000 s at --dt 0.5.
    state->limit = o.frames >= 0 ? o.frames : kDefaultFrameLimit;
    return std::unique_ptr<Run>(new Run(std::move(state)));
}

// The limit and a signal end the run before a tick; a quit or after_frame ends it after a whole
// one. With a limit of 2, the first two calls tick and return true if nothing else ends the run,
// and the third returns false without ticking.
bool Run::step() {
    State& s = *s_;
    if (s.frame >= s.limit) return false;
    // A stop signal ends the run here, between two frames.
    if (const int signal = stop_signal()) {
        Log::info("stopped by signal " + std::to_string(signal));
        // Kept for finish, which still has to be called to close the run properly.
        s.exit_code = stop_exit_code(signal);
        return false;
    }
    s.engine->tick(static_cast<float>(s.options.dt));
    ++s.frame;
    // Comes before the tests for quitting, so the frame that ends the run is in the trace too.
    if (s.trace) s.trace->after_frame();
    if (s.player->quit_requested() || s.engine->app().quit_requested()) return false;
    if (s.options.after_frame && !s.options.after_frame(*s.engine)) return false;
    return true;
}

// The player goes first, because its finish adds the expectations that never came due to the
// failed count and reports them to the trace. The trace's end comes last, after the on_end hook.
int Run::finish() {
    State& s = *s_;
    Engine& engine = *s.engine;
    s.player->finish(engine);
    if (s.options.on_end) s.options.on_end(engine);
    Log::info("run ended in scene \"" + engine.active_scene_name() + "\" after " +
              std::to_string(engine.time.frame_count) + " frames");
    const int failed = s.player->failed_expectations();
    if (failed > 0)
        Log::error(std::to_string(failed) + (failed == 1 ? " expectation" : " expectations") + " of the script failed");
    if (s.trace) s.trace->end();
    // A signal's code goes before failed expectations: a run stopped by Ctrl-C exits with 130 even
    // if some failed.
    if (s.exit_code == kExitOk && failed > 0) return kExitExpectation;
    return s.exit_code;
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro of its own.
#define TAMBURO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature. The test is nested because a preprocessor without
// __has_feature could not parse it in the same condition.
#define TAMBURO_ADDRESS_SANITIZER 1
#endif
#endif

// Must be the last call on a run: the player's on_expect still holds a plain pointer to the trace
// that is destroyed here.
void Run::close_files() {
    s_->trace.reset();
    s_->engine->store().close();
}

// When this returns, `run` goes out of scope and the engine is taken apart with it, so the calling
// process can go on.
int run_headless(const RunOptions& options) {
    int code = kExitOk;
    auto run = Run::start(options, code);
    if (!run) return code;
    while (run->step()) {
    }
    return run->finish();
}

void run_headless_and_exit(const RunOptions& options) {
#if defined(TAMBURO_ADDRESS_SANITIZER)
    std::exit(run_headless(options));
#else
    int code = kExitOk;
    auto run = Run::start(options, code);
    // No run exists here, so nothing is left to close and an ordinary exit will do.
    if (!run) std::exit(code);
    while (run->step()) {
    }
    code = run->finish();
    run->close_files();
    // _Exit runs no destructors or exit handlers and need not flush, so output still buffered in C
    // streams has to be written out first.
    std::fflush(nullptr);
    std::_Exit(code);
#endif
}

}  // namespace tamburo
