#pragma once
// Runs a program as a child process and waits for it (runner end-to-end tests).
#include <string>
#include <vector>

namespace tamburo::test {

struct ProcessResult {
    int exit_code = -1;  // -1 when the program did not exit normally (a crash)
    std::string output;  // stdout and stderr together
};

// args[0] is the program's path. Nothing is read from a shell.
ProcessResult run_process(const std::vector<std::string>& args);

}  // namespace tamburo::test
