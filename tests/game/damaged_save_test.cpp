// A damaged saved progress never stops the game. Whatever progress.db holds,
// the whole game (the engine, a real scene, its behaviours, some frames)
// starts as a fresh installation or with the values that can still be read,
// says so in one log line, and plays on; what the game saves afterwards is kept.
// The store's own reading of damaged files is in tests/engine/store_test.cpp.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/store/store.h"
#include "game/flow/game_control.h"
#include "support/log_capture.h"
#include "support/store_files.h"
#include "support/temp_dir.h"

namespace tamburo::test {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

// The store's table, as a valid file holds it: kind 0 integer, 1 float, 2 text.
const std::string kProgressTable = "CREATE TABLE progress(key TEXT PRIMARY KEY, kind INTEGER, value) WITHOUT ROWID;";

struct DamagedSave {
    const char* name;
    std::function<void(const fs::path& dir)> make;  // leaves dir/progress.db damaged
    const char* line_names;                         // what the one error line names
    std::map<std::string, std::int32_t> readable;   // the integers that survive
};

std::vector<DamagedSave> damaged_saves() {
    return {
        // A zero-byte file alone is a save just created; beside a log that holds something it is damage.
        {"empty file beside a write-ahead log",
         [](const fs::path& dir) {
             write_bytes(dir / "progress.db", "");
             write_bytes(dir / "progress.db-wal", "not a log");
         },
         "progress.db",
         {}},
        {"truncated database",
         [](const fs::path& dir) {
             {
                 ProgressStore store(dir);
                 store.set_int("PlayGame", 1);
                 store.set_int("life", 5);
                 for (int i = 0; i < 300; ++i) store.set_string("note" + std::to_string(i), std::string(200, 'n'));
             }
             fs::resize_file(dir / "progress.db", fs::file_size(dir / "progress.db") / 2);
         },
         "progress.db",
         {}},
        {"random bytes",
         [](const fs::path& dir) { write_bytes(dir / "progress.db", random_bytes(16384, 3)); },
         "progress.db",
         {}},
        {"a database of another program",
         [](const fs::path& dir) {
             run_sql(dir / "progress.db",
                     "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('life', 5);");
         },
         "progress.db",
         {}},
        {"lives saved as text",
         [](const fs::path& dir) {
             run_sql(dir / "progress.db", kProgressTable +
                                              "INSERT INTO progress VALUES"
                                              "('life', 0, 'three'), ('myBurger', 0, 250), ('PlayGame', 0, 1);");
         },
         "'life'",
         {{"myBurger", 250}, {"PlayGame", 1}}},
        {"music volume saved as bytes",
         [](const fs::path& dir) {
             run_sql(dir / "progress.db", kProgressTable +
                                              "INSERT INTO progress VALUES"
                                              "('life', 0, 5), ('PlayGame', 0, 1), ('musicVolume', 1, x'00ff');");
         },
         "'musicVolume'",
         {{"life", 5}, {"PlayGame", 1}}},
        {"scene name saved as a number",
         [](const fs::path& dir) {
             run_sql(dir / "progress.db", kProgressTable +
                                              "INSERT INTO progress VALUES"
                                              "('life', 0, 2), ('PlayGame', 0, 1), ('NameScene', 2, 7);");
         },
         "'NameScene'",
         {{"life", 2}, {"PlayGame", 1}}},
    };
}

std::int32_t readable(const DamagedSave& c, const std::string& key) {
    auto it = c.readable.find(key);
    return it == c.readable.end() ? 0 : it->second;
}

// The game as a player starts it on a damaged save: the engine, then `scene`
// and `frames` frames. Nothing may throw; the log is kept for the checks.
struct Start {
    TempDir dir{"tamburo-damaged-save"};
    LogCapture log;
    std::unique_ptr<Engine> engine;

    Start(const DamagedSave& c, const std::string& scene, int frames) {
        c.make(dir.path());
        EXPECT_NO_THROW(engine = std::make_unique<Engine>(EngineConfig{TAMBURO_CONTENT_DIR, dir.path(), 1, true}));
        if (!engine) return;
        EXPECT_TRUE(engine->load_scene_now(scene)) << engine->last_content_error();
        for (int f = 0; f < frames; ++f) EXPECT_NO_THROW(engine->tick(kFrame));
    }
    // One error line, naming what was wrong; nothing else went wrong.
    void expect_one_clear_line(const DamagedSave& c) const {
        ASSERT_EQ(log.errors(), 1) << log.all();
        EXPECT_EQ(log.count(c.line_names), 1) << log.all();
        EXPECT_EQ(log.count("progress store"), 1) << log.all();
    }
};

TEST(DamagedSave, TheMenuStartsAsAFreshInstallationOrWithTheReadableValues) {
    for (const DamagedSave& c : damaged_saves()) {
        SCOPED_TRACE(c.name);
        Start start(c, "MainMenu", 120);
        ASSERT_TRUE(start.engine);
        start.expect_one_clear_line(c);
        ProgressStore& store = start.engine->store();
        // A fresh installation gets its three lives; a player keeps what is readable,
        // and a life count that could not be read is raised to one.
        const std::int32_t life = readable(c, "life");
        const std::int32_t want_life = life > 0 ? life : readable(c, "PlayGame") == 1 ? 1 : 3;
        EXPECT_EQ(store.get_int("life"), want_life);
        EXPECT_EQ(store.get_int("PlayGame"), 1);
        EXPECT_EQ(store.get_int("myBurger"), readable(c, "myBurger"));
    }
}

TEST(DamagedSave, AStageStartsWithTheReadableLivesAndKeepsWhatIsSavedAfter) {
    for (const DamagedSave& c : damaged_saves()) {
        SCOPED_TRACE(c.name);
        Start start(c, "Game_1", 60);
        ASSERT_TRUE(start.engine);
        start.expect_one_clear_line(c);
        ASSERT_TRUE(GameControl::current) << "the stage did not start";
        const std::int32_t life = readable(c, "life");
        EXPECT_EQ(GameControl::current->life, life > 0 ? life : 0);

        GameControl::current->AddLife(1);  // a life pickup, saved at once
        for (int f = 0; f < 10; ++f) start.engine->tick(kFrame);
        const std::int32_t want = GameControl::current->life;
        start.engine.reset();
        const fs::path file = start.dir / "progress.db";
        EXPECT_EQ(integrity_check(file), "ok");
        EXPECT_EQ(ProgressStore(start.dir.path()).get_int("life"), want);
        EXPECT_EQ(want, (life > 0 ? life : 0) + 1);
    }
}

}  // namespace
}  // namespace tamburo::test
