// Two copies of the game on one data folder, as real processes: the first
// owns the folder; the second plays with what is saved there, says on screen
// and in its log (and trace) that nothing it does is saved, and writes
// nothing, so neither undoes the other. Two copies starting at the same
// moment on an empty folder leave one sound save and nothing moved aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "support/playthrough.h"
#include "support/spawned_run.h"
#include "support/store_files.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInUse = "is in use by another copy of the game";
constexpr const char* kInUseOnScreen = "on screen: Tamburo is already running with this save";

// The shop's purchase of one life for 200 burgers.
std::string purchase_script(const TempDir& dir) {
    dir.write("buy_life.txt",
              "0.5 click Canvas/MainBoard/ShopButton\n"
              "2.5 click Canvas/ShopBoard/BuyButton\n"
              "3.0 quit\n");
    return (dir / "buy_life.txt").string();
}

bool says_in_use(const Playthrough& run) {
    for (const auto& e : run.of("log"))
        if (e.value("text", "").find(kInUse) != std::string::npos) return true;
    return false;
}

TEST(TwoCopies, TheSecondCopyPlaysWithTheSaveAndSavesNothingAndSaysSo) {
    TempDir dir("tamburo-two-copies");
    const fs::path data = dir / "data";
    {
        ProgressStore store(data);
        test::returning_player(store, 3, 400);  // lives, burgers
    }
    // The first copy idles in the menu for as long as the second plays.
    SpawnedRun first(dir, {"--frames", "100000000", "--scene", "MainMenu"}, std::nullopt, data, "first.jsonl");
    ASSERT_TRUE(first.trace_shows("\"scene\""));

    PlaySetup setup;
    setup.data_dir = data;
    Playthrough second = play_headless({"--script", purchase_script(dir)}, setup);
    ASSERT_EQ(second.exit_code, 0) << second.describe();
    EXPECT_TRUE(says_in_use(second)) << "the start-up line is in the trace: " << second.describe();
    EXPECT_NE(second.output.find(kInUseOnScreen), std::string::npos) << second.describe();
    EXPECT_EQ(second.store()["life"], 4) << "it plays the purchase with the saved burgers";
    EXPECT_TRUE(second.of("store").empty()) << "nothing of the second copy is saved: " << second.describe();

    first.signal(SIGTERM);
    ASSERT_TRUE(WIFEXITED(first.wait()));
    EXPECT_FALSE(says_in_use(first.trace()));
    {
        ProgressStore after(data);
        EXPECT_EQ(after.saving(), ProgressStore::Saving::saved) << "the folder is free once the first copy ends";
        EXPECT_EQ(after.get_int("myBurger"), 400);
        EXPECT_EQ(after.get_int("life"), 3) << "no free life, no vanished purchase";
    }
    // Alone again, a copy saves as ever.
    Playthrough third = play_headless({"--script", purchase_script(dir)}, setup);
    ASSERT_EQ(third.exit_code, 0) << third.describe();
    EXPECT_FALSE(says_in_use(third));
    ProgressStore after(data);
    EXPECT_EQ(after.get_int("myBurger"), 200);
    EXPECT_EQ(after.get_int("life"), 4);
}

TEST(TwoCopies, TwoCopiesStartingTogetherOnAnEmptyFolderLeaveOneSoundSave) {
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempDir dir("tamburo-together");
        const fs::path data = dir / "data";
        // The menu's first start writes the lives and the first-start flag.
        auto a = std::make_unique<SpawnedRun>(dir, std::vector<std::string>{"--frames", "90", "--scene", "MainMenu"},
                                              std::nullopt, data, "a.jsonl");
        auto b = std::make_unique<SpawnedRun>(dir, std::vector<std::string>{"--frames", "90", "--scene", "MainMenu"},
                                              std::nullopt, data, "b.jsonl");
        const int status_a = a->wait(), status_b = b->wait();
        ASSERT_TRUE(WIFEXITED(status_a) && WIFEXITED(status_b));
        EXPECT_EQ(WEXITSTATUS(status_a), 0);
        EXPECT_EQ(WEXITSTATUS(status_b), 0);
        const Playthrough ta = a->trace(), tb = b->trace();
        EXPECT_FALSE(says_in_use(ta) && says_in_use(tb)) << "one of them owns the folder";
        for (const Playthrough* t : {&ta, &tb})
            if (says_in_use(*t)) EXPECT_TRUE(t->of("store").empty()) << t->describe();
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos)
                << entry.path().filename() << " was moved aside";
        EXPECT_EQ(integrity_check(data / "progress.db"), "ok");
        ProgressStore after(data);
        EXPECT_EQ(after.get_int("PlayGame"), 1);
        EXPECT_EQ(after.get_int("life"), 3);
    }
}

}  // namespace
}  // namespace tamburo::test
