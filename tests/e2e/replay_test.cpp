// Every bundled script, played twice with the same seed, gives the same trace
// line for line, and holds the expectations it ends with. Whatever reads a
// wall clock, an unordered container's order or an uninitialised value into
// the game shows up here. New scripts in content/scripts/ are picked up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/playthrough.h"

namespace tamburo::test {
namespace {

TEST(Replay, EveryBundledScriptReplaysTheSameTraceAndHoldsItsExpectations) {
    const auto scripts = bundled_scripts();
    ASSERT_FALSE(scripts.empty());
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.file.filename().string());
        // The default seed: the one the bundled scripts are written for.
        std::vector<std::string> args = {"--script", script.file.string()};
        if (!script.scene.empty()) args.insert(args.end(), {"--scene", script.scene});
        // Each run on a fresh data folder: the script's progress lines say what it starts from.
        const Playthrough first = play_headless(args);
        const Playthrough second = play_headless(args);
        EXPECT_EQ(first.exit_code, 0) << "the script's expectations hold\n" << first.describe();
        const auto checks = first.of("expect");
        EXPECT_FALSE(checks.empty()) << "a bundled script ends with the expectations of what it achieves";
        ASSERT_EQ(first.events.size(), second.events.size()) << first.describe() << "\n" << second.describe();
        for (std::size_t i = 0; i < first.events.size(); ++i)
            if (first.events[i] != second.events[i]) {
                ADD_FAILURE() << "trace line " << i + 1 << " differs:\n"
                              << first.events[i].dump() << "\n"
                              << second.events[i].dump();
                break;
            }
    }
}

}  // namespace
}  // namespace tamburo::test
