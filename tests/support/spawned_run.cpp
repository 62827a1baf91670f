/*
 * Starts the program as a child process and follows it from outside. The constructor spawns it,
 * trace_shows polls the file it writes, and still_running_after and wait poll the process itself.
 * A child can be reaped only once, so whichever of those two sees the end keeps the result in
 * status_, which wait, trace and the destructor then consult.
 */
#include "support/spawned_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "support/process.h"

extern char** environ;

namespace tamburo::test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

SpawnedRun::SpawnedRun(const TempDir& dir, std::vector<std::string> extra, std::optional<int> blocked,
                       const fs::path& data, const std::string& trace_name)
    : trace_(dir / trace_name), data_(data.empty() ? dir / "data" : data) {
    std::vector<std::string> args = {TAMBURO_TAMBURO_EXE, "--headless", "--data-dir",
                                     data_.string(),      "--trace",    trace_.string()};
    // Only an element that is exactly "--content" counts as the caller's own choice.
    if (std::find(extra.begin(), extra.end(), "--content") == extra.end()) {
        args.push_back("--content");
        args.push_back(TAMBURO_CONTENT_DIR);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers lead into the strings of args, so args must not change until the spawn is
    // done. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only stdout is discarded; stderr still goes where the test's own goes.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A signal mask survives the exec, so the program begins with this signal blocked while the
    // test's own mask stays untouched. Without the flag the mask would be ignored.
    if (blocked) {
        sigset_t mask;
        sigemptyset(&mask);
        sigaddset(&mask, *blocked);
        posix_spawnattr_setsigmask(&attributes, &mask);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    }
    if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
}

SpawnedRun::~SpawnedRun() {
    // SIGKILL cannot be blocked or handled, so this ends even a run that ignores other signals,
    // and wait then reaps it.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        wait();
    }
}

void SpawnedRun::signal(int s) const {
    if (pid_ > 0) kill(pid_, s);
}

bool SpawnedRun::trace_shows(const std::string& part, double seconds) const {
    // Each pass reads the whole file again; with zero seconds it is not read at all.
    for (auto until = Clock::now() + std::chrono::duration<double>(seconds); Clock::now() < until;) {
        if (read_file(trace_).find(part) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool SpawnedRun::still_running_after(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    int status = 0;
    // With WNOHANG, 0 means the child has not ended yet.
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    status_ = status;
    return false;
}

int SpawnedRun::wait(double seconds) {
    if (status_ || pid_ <= 0) return status_.value_or(-1);
    int status = 0;
    for (auto until = Clock::now() + std::chrono::duration<double>(seconds);;) {
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) break;
        if (r < 0 && errno != EINTR) break;
        // Past the deadline the kill makes the blocking waitpid return soon, and the status then
        // reports a death by signal.
        if (Clock::now() > until) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    status_ = status;
    return status;
}

Playthrough SpawnedRun::trace() const {
    ProcessResult process;
    // An exit with code 3 gives 3; a killed run, or one not yet reaped, gives -1.
    process.exit_code = status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
    return read_trace(trace_, process);
}

}  // namespace tamburo::test
