#pragma once
// The headless runner: plays scenes frame by frame from an input script and
// writes a trace of what happened.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamburo {

class Engine;

struct RunOptions {
    bool headless = false;
    std::string scene;  // "" = the opening scene: the story on a first start, else "MainMenu"
    long frames = -1;   // -1 = until the script quits, else 36,000
    double dt = 1.0 / 60.0;
    std::string script_file;
    std::string trace_file;
    std::string data_dir;     // "" = the default data directory
    std::string content_dir;  // "" = the repository's content/
    std::uint32_t seed = 1;
    std::optional<bool> network;  // default online
    std::string screenshot;       // offscreen PNG of the last frame
    int screenshot_every = 0;
    std::string screenshot_dir;
    std::string record_file;         // the window writes what the player did here, as a script
    int width = 1280, height = 720;  // --size: the window's and the offscreen pictures' pixels
    // Hooks of the desktop and offscreen runners; empty in plain headless runs.
    std::function<void(Engine&)> on_engine;    // the engine exists, before the first scene loads
    std::function<bool(Engine&)> after_frame;  // after every frame; false ends the run
    std::function<void(Engine&)> on_end;       // after the last frame
};

// kExitExpectation: the run ended normally but an `expect` line of its script did not hold.
enum ExitCode { kExitOk = 0, kExitUsage = 2, kExitContent = 3, kExitExpectation = 4 };

// Parses the command line; on a usage error returns false with a message in `error`.
bool parse_args(int argc, char** argv, RunOptions& out, std::string& error, bool& help);
// One line for each flag.
const char* usage_text();
// --size's smallest side.
constexpr int kSmallestSide = 64;

// The content folder the options name, else the repository's content/.
std::filesystem::path content_dir_of(const RunOptions& options);
// The scenes of a content folder (scenes/*.json), sorted; "A, B, C" for messages.
std::vector<std::string> scene_names(const std::filesystem::path& content_dir);
std::string scene_list(const std::filesystem::path& content_dir);
// Whether the --screenshot file and the --screenshot-every folder (made when
// missing) can be written; else false with the reason.
bool writable_outputs(const RunOptions& options, std::string& why);

// What can be told before anything opens (a window, a GL context): the content
// folder, a script that is a folder, unwritable screenshots. kExitOk, or the
// exit code with the error logged. run_headless checks it first too.
int check_options(const RunOptions& options);

// Runs headless; returns the exit code.
int run_headless(const RunOptions& options);
// The same for a process that ends with the run (the tamburo program): the
// trace and the save are closed as usual, then the process ends at once and
// the system frees the scene with it, instead of taking it apart object by
// object (a tenth of a stage start's instructions; nothing of it reaches a
// file). Under the address sanitizer everything is taken apart as before, for
// its leak check. Never returns; not for a process that goes on.
[[noreturn]] void run_headless_and_exit(const RunOptions& options);

// The same run one frame at a time, for hosts that own the main loop (a
// browser calls back once per display frame): start, step until it says the
// run is over, then finish. run_headless is exactly this in a loop.
class Run {
public:
    // Reads the script, makes the engine and loads the first scene; nullptr,
    // with the exit code in `code`, when that fails.
    static std::unique_ptr<Run> start(const RunOptions& options, int& code);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    // Plays one frame; false once the run is over (the frame limit, the
    // script's quit, the game quitting, after_frame saying so).
    bool step();
    // The end hook, the closing log line and the trace's last event; the exit code.
    int finish();
    // After finish: the trace file and the save closed; nothing is written after.
    void close_files();
    Engine& engine();

private:
    struct State;
    explicit Run(std::unique_ptr<State> state);
    std::unique_ptr<State> s_;
};

}  // namespace tamburo
