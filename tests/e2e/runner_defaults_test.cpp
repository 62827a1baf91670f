// What the runner takes by itself when the command line leaves it out: the
// scene a script names in its "# scene:" line, and a word in the log when a
// stage opened directly has no lives to play with.
#include <gtest/gtest.h>

#include <string>

#include "support/playthrough.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

// Both tests run the program through play_headless and judge it by its trace: the first entry of
// scenes() shows which scene opened, and the "log" events show what was said. The scripts are
// short texts written to a temporary folder, so no case depends on a bundled script.
TEST(RunnerDefaults, TheScriptsSceneLineIsTheFirstSceneUnlessSceneSaysOtherwise) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> args;
        const char* first;
    };
    // In the third case a command comes before the scene line, so Game_2 is ignored; the saved
    // PlayGame of 1 then makes the opening scene MainMenu, not the TamburoStory of the last two
    // cases.
    const Case cases[] = {
        {"the scene line", "# scene: Game_2\n# played there\n0.2 quit\n", {}, "Game_2"},
        {"--scene wins", "# scene: Game_2\n0.2 quit\n", {"--scene", "Game_5"}, "Game_5"},
        {"only before the first command", "0 progress int PlayGame 1\n# scene: Game_2\n0.2 quit\n", {}, "MainMenu"},
        {"a comment that only mentions a scene", "# the scene: Game_2 is next\n0.2 quit\n", {}, "TamburoStory"},
        {"no scene line: the opening scene", "0.2 quit\n", {}, "TamburoStory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::vector<std::string> args = {"--script", dir.write("s.txt", c.script).string()};
        // For the second case this gives --script, the path, --scene, Game_5.
        args.insert(args.end(), c.args.begin(), c.args.end());
        Playthrough run = play_headless(args);
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        // front() on an empty list is undefined, so a run without scenes must stop here.
        ASSERT_FALSE(run.scenes().empty()) << run.describe();
        EXPECT_EQ(run.scenes().front(), c.first) << run.describe();
    }
}

TEST(RunnerDefaults, AStageOpenedWithoutLivesSaysSoOnce) {
    // Counts matching log events, so a repeated message fails as well as a lacking one.
    const auto said = [](const Playthrough& run) {
        int n = 0;
        for (const auto& e : run.of("log"))
            if (e["text"].get<std::string>().find("starts with 0 lives") != std::string::npos) ++n;
        return n;
    };
    Playthrough bare = play_headless({"--scene", "Game_3", "--frames", "120"});
    ASSERT_EQ(bare.exit_code, 0) << bare.describe();
    EXPECT_EQ(said(bare), 1) << bare.describe();

    TempDir dir;
    Playthrough lives = play_headless(
        {"--scene", "Game_3", "--script", dir.write("s.txt", "0 progress int life 3\n2 quit\n").string()});
    EXPECT_EQ(said(lives), 0) << "saved lives: nothing to say\n" << lives.describe();
    Playthrough menu = play_headless({"--scene", "MainMenu", "--frames", "30"});
    EXPECT_EQ(said(menu), 0) << "the menu is no stage\n" << menu.describe();
}

}  // namespace
}  // namespace tamburo::test
