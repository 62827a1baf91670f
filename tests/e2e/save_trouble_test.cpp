// The saved progress when the disk will not keep it: a purchase cut in half, a
// read-only data folder, a disk full at the start or filling during play. The
// player always plays with the progress that can be read, and is told once,
// on screen, that it will not be kept. Read-only and full disks are real
// mounts in a namespace of the run's own (see support/own_mounts.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "support/own_mounts.h"
#include "support/playthrough.h"
#include "support/process.h"
#include "support/store_files.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;

// Lines of the run's console output that hold `part` (the store opens, and
// may complain, before the trace exists).
int lines_with(const Playthrough& run, const std::string& part) {
    int n = 0;
    for (std::size_t at = run.output.find(part); at != std::string::npos; at = run.output.find(part, at + 1)) ++n;
    return n;
}

// The run of `args` with its data folder prepared by `setup` in a mount namespace of its own.
Playthrough play_with_mounts(const fs::path& data, const std::function<bool()>& setup,
                             const std::vector<std::string>& args) {
    TempDir dir("tamburo-mounted-run");
    fs::path trace = dir / "trace.jsonl";
    std::vector<std::string> all = {TAMBURO_TAMBURO_EXE, "--headless",  "--content", TAMBURO_CONTENT_DIR,
                                    "--data-dir",        data.string(), "--trace",   trace.string()};
    all.insert(all.end(), args.begin(), args.end());
    ProcessResult r = run_process_with_own_mounts(setup, all);
    return read_trace(trace, r);
}

// A returning player (no story) turns to the shop and buys one life for 200 burgers.
std::string purchase_script(const TempDir& dir) {
    dir.write("buy_life.txt",
              "0.5 click Canvas/MainBoard/ShopButton\n"
              "2.5 click Canvas/ShopBoard/BuyButton\n"
              "3.0 quit\n");
    return (dir / "buy_life.txt").string();
}

constexpr const char* kNotSaved = "on screen: Progress will not be saved";
constexpr const char* kCannotSave = "on screen: Progress cannot be saved right now";

TEST(SaveTrouble, APurchaseWhoseSecondWriteFailsTakesNeitherThePriceNorGivesTheLife) {
    TempDir data("tamburo-half-purchase");
    {
        ProgressStore store(data.path());
        test::returning_player(store, 7, 500);  // lives, burgers
    }
    // The file itself refuses the life, as a disk giving out between the two writes would.
    run_sql(data / "progress.db",
            "CREATE TRIGGER refuse_insert BEFORE INSERT ON progress WHEN NEW.key = 'life' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
            "CREATE TRIGGER refuse_update BEFORE UPDATE ON progress WHEN NEW.key = 'life' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    PlaySetup setup;
    setup.data_dir = data.path();
    TempDir scripts("tamburo-purchase-script");
    Playthrough run = play_headless({"--script", purchase_script(scripts)}, setup);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_TRUE(run.writes("myBurger").empty()) << "no half of the purchase is reported saved";
    ProgressStore after(data.path());
    EXPECT_EQ(after.get_int("myBurger"), 500);
    EXPECT_EQ(after.get_int("life"), 7);
}

TEST(SaveTrouble, AReadOnlyDataFolderPlaysWithTheSaveAndSaysOnceThatNothingIsSaved) {
    if (!own_mounts_available()) GTEST_SKIP() << "this machine does not allow mount namespaces";
    TempDir data("tamburo-read-only");
    {
        ProgressStore store(data.path());
        test::returning_player(store, 7, 500);  // lives, burgers
    }
    TempDir scripts("tamburo-purchase-script");
    Playthrough run = play_with_mounts(data.path(), [&] { return mount_read_only(data.path()); },
                                       {"--script", purchase_script(scripts)});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    // The purchase is played with what was saved: 7 lives and 500 burgers before it.
    EXPECT_EQ(run.store()["life"], 8) << run.describe();
    EXPECT_EQ(run.store()["myBurger"], 300);
    EXPECT_EQ(lines_with(run, kNotSaved), 1) << run.describe();
    EXPECT_EQ(lines_with(run, "progress store:"), 1) << run.describe();
    ProgressStore after(data.path());
    EXPECT_EQ(after.get_int("life"), 7) << "nothing reached the read-only folder";
}

TEST(SaveTrouble, ADiskFullAtTheStartStillGivesTheSaveAndSaysOnceThatItCannotBeKept) {
    if (!own_mounts_available()) GTEST_SKIP() << "this machine does not allow mount namespaces";
    TempDir data("tamburo-full-disk");
    TempDir scripts("tamburo-purchase-script");
    Playthrough run = play_with_mounts(data.path(),
                                       [&] {
                                           if (!mount_tmpfs(data.path(), 256 * 1024)) return false;
                                           {
                                               ProgressStore store(data.path());
                                               test::returning_player(store, 7, 500);  // lives, burgers
                                           }
                                           return fill_disk(data / "filler", 0);
                                       },
                                       {"--script", purchase_script(scripts)});
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(run.store()["life"], 8) << "the save was read and the purchase played: " << run.describe();
    EXPECT_EQ(run.store()["myBurger"], 300);
    EXPECT_EQ(lines_with(run, kCannotSave), 1) << run.describe();
    // One line when saving fails, one at the end naming what was not kept.
    EXPECT_EQ(lines_with(run, "progress store:"), 2) << run.describe();
    EXPECT_EQ(lines_with(run, "closing with 2 keys not saved: 'myBurger', 'life'"), 1) << run.describe();
    // The store's start-up line is in the trace too, not only on the console.
    EXPECT_FALSE(run.errors().empty()) << run.describe();
}

}  // namespace
}  // namespace tamburo::test
