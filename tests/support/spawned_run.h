#pragma once
// A tamburo run in the background (headless, a data folder and a trace of its
// own), for tests that act on a run while it goes: signals, a second copy.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {

class SpawnedRun {
public:
    // `data`: the data folder (empty: dir/data). `blocked`: a signal the run
    // starts with blocked, as a parent may hand it down. `extra` may name its
    // own --content; else the repository's is used.
    SpawnedRun(const TempDir& dir, std::vector<std::string> extra, std::optional<int> blocked = std::nullopt,
               const std::filesystem::path& data = {}, const std::string& trace_name = "trace.jsonl");
    ~SpawnedRun();
    SpawnedRun(const SpawnedRun&) = delete;
    SpawnedRun& operator=(const SpawnedRun&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int s) const;
    // Waits until the trace holds `part` (false after `seconds`).
    bool trace_shows(const std::string& part, double seconds = 10) const;
    // Whether the run is still going after `ms` milliseconds.
    bool still_running_after(int ms);
    // The wait status (as waitpid gives it); SIGKILL after `seconds`.
    int wait(double seconds = 30);
    // The trace as it is now, with the exit code if the run has ended.
    Playthrough trace() const;
    const std::filesystem::path& trace_file() const { return trace_; }
    const std::filesystem::path& data() const { return data_; }

private:
    std::filesystem::path trace_, data_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

}  // namespace tamburo::test
