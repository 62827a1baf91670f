// Ending a headless run from outside: Ctrl-C (SIGINT) and SIGTERM end it at
// the next frame boundary with the trace complete (its "end" line last) and
// the saved progress closed, with exit status 128 + the signal's number.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/store.h"
#include "support/playthrough.h"
#include "support/process.h"
#include "support/store_files.h"
#include "support/temp_dir.h"

extern char** environ;

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;

TEST(StopSignal, CtrlCAndSigtermEndTheRunWithACompleteTraceAndAClosedStore) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        TempDir dir("tamburo-stop");
        fs::path trace = dir / "trace.jsonl";
        // A run that would take hours of frames: only the signal ends it.
        std::vector<std::string> args = {
            TAMBURO_TAMBURO_EXE,     "--headless", "--content",    TAMBURO_CONTENT_DIR, "--data-dir",
            (dir / "data").string(), "--trace",    trace.string(), "--frames",          "100000000"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Wait until the menu has started (its first start writes the lives), then stop it.
        for (int i = 0; i < 500 && read_file(trace).find("\"life\"") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(pid, signal);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ASSERT_TRUE(WIFEXITED(status)) << "the signal killed the run instead of ending it";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        ProcessResult process;
        process.exit_code = WEXITSTATUS(status);
        Playthrough run = read_trace(trace, process);
        ASSERT_FALSE(run.events.empty());
        EXPECT_EQ(run.events.back().value("event", ""), "end") << run.describe();
        EXPECT_EQ(run.store()["life"], 3) << run.describe();
        // Closed cleanly: the last connection folds the write-ahead log into the file.
        EXPECT_FALSE(fs::exists(dir / "data" / "progress.db-wal"));
        EXPECT_EQ(integrity_check(dir / "data" / "progress.db"), "ok");
        EXPECT_EQ(ProgressStore(dir / "data").get_int("life"), 3);
    }
}

}  // namespace
}  // namespace tamburo::test
