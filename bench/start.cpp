// Start-up: the whole `tamburo --headless` process from its start to its end
// after the first frame, for the scenes a player starts in, against the same
// program started on an empty scene in the same run (the floor: the process,
// its libraries, the engine and an empty frame):
//     start <Scene> ms=<median> engine_ms=<median of the empty start>
// "first_start" is the program started with no scene on a fresh data folder
// (the opening scene of a first start). The starts take turns round after
// round, so a busy moment of the machine falls on all of them alike.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_content.h"
#include "engine/core/log.h"

extern char** environ;

using namespace tamburo;
using namespace tamburo::bench;

namespace {

constexpr int kRounds = 31;

// Milliseconds from spawning `args` until it has ended; -1 when it failed.
double timed_run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    if (!spawned || waitpid(pid, &status, 0) != pid) return -1;
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Case {
    std::string label;
    std::vector<std::string> args;
    bool fresh_data = false;  // a new, empty data folder every round
    std::vector<double> ms;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3) {
        std::fprintf(stderr, "usage: start [TAMBURO [CONTENT]]   (another build of the program, with its content)\n");
        return 2;
    }
    Log::set_echo(false);
    ScratchDir scratch("start");
    // The empty engine: a content folder of one scene without objects.
    const fs::path empty = scratch.path() / "empty-content";
    fs::create_directories(empty / "scenes");
    std::ofstream(empty / "scenes" / "Empty.json") << "{\"objects\": []}\n";
    const fs::path data = scratch.path() / "data";
    {
        ProgressStore store(data);
        seed_progress(store);
    }
    const std::string exe = argc > 1 ? argv[1] : TAMBURO_EXE;
    const std::string content = argc > 2 ? argv[2] : kContent.string();
    auto run = [&](const std::string& content, const std::string& scene) {
        std::vector<std::string> a = {exe, "--headless", "--frames", "1", "--content", content};
        if (!scene.empty()) a.insert(a.end(), {"--scene", scene});
        return a;
    };
    Case engine{"engine", run(empty.string(), "Empty"), false, {}};
    engine.args.insert(engine.args.end(), {"--data-dir", data.string()});
    std::vector<Case> cases;
    for (const char* scene : {"MainMenu", "Game_1", "Game_8"}) {
        cases.push_back({scene, run(content, scene), false, {}});
        cases.back().args.insert(cases.back().args.end(), {"--data-dir", data.string()});
    }
    cases.push_back({"first_start", run(content, ""), true, {}});

    int failures = 0;
    auto once = [&](Case& c, int round) {
        std::vector<std::string> args = c.args;
        if (c.fresh_data)
            args.insert(args.end(), {"--data-dir", (scratch.path() / ("fresh" + std::to_string(round))).string()});
        const double ms = timed_run(args);
        if (ms < 0) {
            ++failures;
            return;
        }
        c.ms.push_back(ms);
    };
    // One round unmeasured: the files and the program are in the page cache after it.
    for (int round = -1; round < kRounds; ++round) {
        once(engine, round);
        for (auto& c : cases) once(c, round);
        if (round < 0) {
            engine.ms.clear();
            for (auto& c : cases) c.ms.clear();
        }
    }
    const double engine_ms = quantile(engine.ms, 0.5);
    for (const auto& c : cases) {
        if (c.ms.empty()) {
            std::printf("start %s error=\"it did not start\"\n", c.label.c_str());
            continue;
        }
        std::printf("start %s ms=%.1f engine_ms=%.1f\n", c.label.c_str(), quantile(c.ms, 0.5), engine_ms);
    }
    if (failures > 0) std::fprintf(stderr, "start: %d runs failed\n", failures);
    return failures == 0 ? 0 : 1;
}
