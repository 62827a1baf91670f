// Replays every input the scene-file fuzzer ever crashed on
// (tests/fuzz/regressions/) and the fuzzer's seeds (every scene and prefab
// file): the loader must build them or explain why not, and never crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tests/fuzz/scene_file_input.h"

namespace tamburo::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> files_in(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().filename().string().front() != '.') out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SceneFileFuzzRegressions, EveryKeptCrashNowLoadsSoundlyOrExplainsItself) {
    for (const fs::path& file : files_in(TAMBURO_FUZZ_REGRESSIONS_DIR)) {
        if (file.filename() == "README.md") continue;
        SCOPED_TRACE(file.filename().string());
        const LoadOutcome out = load_bytes(test::read_file(file));
        EXPECT_TRUE(out.errors_explained) << "a failed build gave no reason";
        EXPECT_TRUE(out.numbers_finite) << "a number in the built scene is not finite";
    }
}

// The seeds are real content: each scene builds as a scene file. A prefab
// taken as an object entry of a scene may point at objects only a stage has
// ("Player"), so it builds or says which reference is missing.
TEST(SceneFileFuzzRegressions, EverySeedBuildsInItsOwnForm) {
    const fs::path content = TAMBURO_CONTENT_DIR;
    const auto scenes = files_in(content / "scenes");
    const auto prefabs = files_in(content / "prefabs");
    ASSERT_FALSE(scenes.empty());
    for (const fs::path& file : scenes) {
        SCOPED_TRACE(file.filename().string());
        const LoadOutcome out = load_bytes(test::read_file(file));
        EXPECT_TRUE(out.scene_built);
        EXPECT_FALSE(out.entry_built);
        EXPECT_TRUE(out.sound());
    }
    for (const fs::path& file : prefabs) {
        SCOPED_TRACE(file.filename().string());
        const LoadOutcome out = load_bytes(test::read_file(file));
        EXPECT_FALSE(out.scene_built);
        EXPECT_TRUE(out.sound());
    }
}

}  // namespace
}  // namespace tamburo::fuzz
