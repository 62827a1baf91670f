// The peak memory of a headless run of every scene of content/scenes/: 3,000
// frames at 1/60 s with the hero idle, and a run of each bundled script (see
// bench_content.h) to its end, exactly as `tamburo --headless` plays them: on a
// fresh data folder, until the script quits. Each run is a process of its own
// (this program started again with --child), which reports its resident
// high-water mark (VmHWM of /proc/self/status) at the end:
//     peak_memory Game_1 vmhwm_mib=21.4
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/runner/runner.h"
#include "bench/bench_content.h"
#include "engine/core/log.h"

extern char** environ;

using namespace tamburo;
using namespace tamburo::bench;

namespace {

constexpr long kFrames = 3000;  // of an idle scene

// Kibibytes of the process's resident high-water mark; -1 when unknown.
long vm_hwm_kib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// One run in this process: peak_memory --child LABEL SCENE [SCRIPT]
int child(const std::string& label, const std::string& scene, const std::string& script) {
    Log::set_echo(false);
    ScratchDir data("peak-memory");
    // An idle scene starts as a player coming from the menu finds it; a script
    // plays as it was written, from a first start.
    if (script.empty()) {
        ProgressStore store(data.path());
        seed_progress(store);
    }
    RunOptions o;
    o.headless = true;
    o.scene = scene;
    o.frames = script.empty() ? kFrames : -1;
    o.script_file = script;
    o.data_dir = data.path().string();
    o.content_dir = kContent.string();
    const int code = run_headless(o);
    if (code != kExitOk) return code;
    std::printf("peak_memory %s vmhwm_mib=%.1f\n", label.c_str(), static_cast<double>(vm_hwm_kib()) / 1024.0);
    return 0;
}

int run_child(const StageRun& run) {
    std::vector<std::string> args = {"/proc/self/exe", "--child", run.label, run.scene};
    if (!run.script.empty()) args.push_back(run.script.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) return child(argv[2], argv[3], argc > 4 ? argv[4] : "");
    if (argc > 1) {
        std::fprintf(stderr, "usage: peak_memory\n");
        return 2;
    }
    int failures = 0;
    for (const StageRun& run : stage_runs()) {
        const int code = run_child(run);
        if (code != 0) {
            std::printf("peak_memory %s error=\"the run ended with status %d\"\n", run.label.c_str(), code);
            ++failures;
        }
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
