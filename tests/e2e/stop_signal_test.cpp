// Ending a headless run from outside: Ctrl-C (SIGINT), SIGTERM, SIGHUP and
// SIGQUIT end it at the next frame boundary with the trace complete (its
// "end" line last) and the saved progress closed, with exit status 128 + the
// signal's number, whenever they come: in the first milliseconds, or while the
// loading screen waits for a scene's files. SIGPIPE does not end it. A run
// killed outright still leaves a trace of whole lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/store.h"
#include "support/playthrough.h"
#include "support/process.h"
#include "support/spawned_run.h"
#include "support/store_files.h"
#include "support/temp_dir.h"

extern char** environ;

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;

// Ended by the signal, not killed by it: its exit status, the trace's last line, the store closed.
void expect_ended_cleanly(SpawnedRun& run, int signal) {
    const int status = run.wait();
    ASSERT_TRUE(WIFEXITED(status)) << "the signal killed the run instead of ending it";
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    Playthrough trace = run.trace();
    ASSERT_FALSE(trace.events.empty());
    EXPECT_EQ(trace.events.back().value("event", ""), "end") << trace.describe();
    // Closed cleanly: the last connection folds the write-ahead log into the file.
    EXPECT_FALSE(fs::exists(run.data() / "progress.db-wal"));
    if (fs::exists(run.data() / "progress.db")) EXPECT_EQ(integrity_check(run.data() / "progress.db"), "ok");
}

TEST(StopSignal, EachStopSignalEndsTheRunWithACompleteTraceAndAClosedStore) {
    const struct {
        int signal;
        const char* name;
    } cases[] = {
        {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP (the terminal went away)"}, {SIGQUIT, "SIGQUIT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("tamburo-stop");
        // A run that would take hours of frames: only the signal ends it.
        SpawnedRun run(dir, {"--frames", "100000000"});
        ASSERT_TRUE(run.started());
        // Once the menu has started (its first start writes the lives): the trace is flushed as it goes.
        ASSERT_TRUE(run.trace_shows("\"life\"")) << "the trace is not written as the run goes";
        run.signal(c.signal);
        expect_ended_cleanly(run, c.signal);
        EXPECT_EQ(run.trace().store()["life"], 3);
        EXPECT_EQ(ProgressStore(run.data()).get_int("life"), 3);
    }
}

TEST(StopSignal, SigpipeLeavesTheRunGoing) {
    TempDir dir("tamburo-pipe");
    SpawnedRun run(dir, {"--frames", "100000000"});
    ASSERT_TRUE(run.trace_shows("\"life\""));
    run.signal(SIGPIPE);
    EXPECT_TRUE(run.still_running_after(300)) << "SIGPIPE ended the run";
    run.signal(SIGTERM);
    expect_ended_cleanly(run, SIGTERM);
}

TEST(StopSignal, ASignalThatComesBeforeTheFirstFrameIsNotLost) {
    // Sent while the run has it blocked (so it waits until the run can take it),
    // as a signal in the run's first milliseconds would.
    TempDir dir("tamburo-early");
    SpawnedRun run(dir, {"--frames", "1200"}, SIGTERM);
    ASSERT_TRUE(run.started());
    run.signal(SIGTERM);
    expect_ended_cleanly(run, SIGTERM);
    EXPECT_LT(run.trace().events.back().value("frames", -1), 1200) << "the run played to its end";
}

TEST(StopSignal, ARunKilledOutrightLeavesWholeLines) {
    TempDir dir("tamburo-killed");
    SpawnedRun run(dir, {"--frames", "100000000"});
    ASSERT_TRUE(run.trace_shows("\"life\""));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.signal(SIGKILL);
    run.wait();
    std::istringstream lines(read_file(run.trace_file()));
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << "a cut line: " << line;
    EXPECT_GT(count, 3);
}

// A content folder like the game's, with one more scene whose prefab is a
// pipe that no one writes: reading it blocks the loading screen's worker.
fs::path content_with_a_scene_that_never_reads(const TempDir& dir) {
    const fs::path content = dir / "content";
    const fs::path real = TAMBURO_CONTENT_DIR;
    fs::create_directories(content);
    for (const auto& entry : fs::directory_iterator(real)) {
        const auto name = entry.path().filename();
        if (name == "scenes" || name == "prefabs") {
            fs::create_directories(content / name);
            for (const auto& inner : fs::directory_iterator(entry.path()))
                fs::create_symlink(inner.path(), content / name / inner.path().filename());
        } else {
            fs::create_symlink(entry.path(), content / name);
        }
    }
    dir.write("content/scenes/Stalled.json", R"({"objects": [{"prefab": "stalled"}]})");
    if (mkfifo((content / "prefabs" / "stalled.json").c_str(), 0644) != 0) return {};
    return content;
}

TEST(StopSignal, ASignalEndsARunWhoseLoadingScreenWaitsForAScenesFiles) {
    TempDir dir("tamburo-stalled");
    const fs::path content = content_with_a_scene_that_never_reads(dir);
    ASSERT_FALSE(content.empty());
    dir.write("stalled.txt", "0 progress string NameScene Stalled\n0 progress int PlayGame 1\n");
    SpawnedRun run(dir, {"--content", content.string(), "--scene", "LoadScenes", "--script",
                         (dir / "stalled.txt").string(), "--frames", "100000000"});
    ASSERT_TRUE(run.trace_shows("\"LoadScenes\""));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the worker is stuck by now
    run.signal(SIGTERM);
    expect_ended_cleanly(run, SIGTERM);
}

}  // namespace
}  // namespace tamburo::test
