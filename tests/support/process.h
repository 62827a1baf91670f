#pragma once
// Runs a program as a child process and waits for it (runner end-to-end tests),
// or leaves one running in the background (a virtual X server).
#include <sys/types.h>

#include <string>
#include <vector>

namespace tamburo::test {

struct ProcessResult {
    int exit_code = -1;  // -1 when the program did not exit normally (a crash)
    std::string output;  // stdout and stderr together
};

// args[0] is the program's path. Nothing is read from a shell.
ProcessResult run_process(const std::vector<std::string>& args);

// A program running in the background, its output thrown away, until stop()
// or the destructor ends it.
class BackgroundProcess {
public:
    explicit BackgroundProcess(const std::vector<std::string>& args);
    ~BackgroundProcess() { stop(); }
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Asks it to end (SIGTERM) and waits for it.
    void stop();

private:
    pid_t pid_ = -1;
};

}  // namespace tamburo::test
