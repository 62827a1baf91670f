// Saved-progress store: values survive a restart, damaged saves never stop
// the game, and a crash never loses an acknowledged write.
#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/own_mounts.h"
#include "support/store_files.h"

namespace tamburo {
namespace {

namespace fs = std::filesystem;
using Value = ProgressStore::Value;
using test::integrity_check;
using test::random_bytes;
using test::run_sql;
using test::write_bytes;

// --- helpers ---------------------------------------------------------------

std::string read_bytes(const fs::path& file) {
    // A file that cannot be opened yields an empty string, not an error, so callers that index
    // into the result check its size first.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bit-exact equality, so -0.0f, denormals and infinities count.
bool same(const Value& a, const Value& b) {
    // The kinds must agree before anything else is compared: std::get<float>(b) further down
    // throws if b holds another alternative.
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        // With == a -0.0f that came back as 0.0f would pass, though the two differ in the sign
        // bit. Comparing the four bytes tells them apart.
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

// Text for failure messages. std::to_string prints a float with six decimals, so the smallest
// denormal reads as 0.000000: two values that differ under same() can look alike here.
std::string describe(const Value& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return "int " + std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return "float " + std::to_string(*f);
    return "string '" + std::get<std::string>(v) + "'";
}

// Compares both ways with one loop: the sizes catch keys that should not be there, the walk over
// `want` catches missing keys and wrong values. It uses EXPECT, so one bad key does not hide the
// others.
void expect_same_values(const std::map<std::string, Value>& got, const std::map<std::string, Value>& want) {
    EXPECT_EQ(got.size(), want.size());
    for (const auto& [key, value] : want) {
        auto it = got.find(key);
        if (it == got.end()) {
            ADD_FAILURE() << "missing key '" << key << "'";
            // Without this the code below would dereference got.end().
            continue;
        }
        EXPECT_TRUE(same(it->second, value))
            << "key '" << key << "': got " << describe(it->second) << ", want " << describe(value);
    }
}

// Picks the typed setter from the alternative the value holds, so tables of mixed Values can drive
// the store through its public calls.
void set(ProgressStore& store, const std::string& key, const Value& value) {
    if (auto* i = std::get_if<std::int32_t>(&value))
        store.set_int(key, *i);
    else if (auto* f = std::get_if<float>(&value))
        store.set_float(key, *f);
    else
        store.set_string(key, std::get<std::string>(value));
}

// Gives each test a data folder of its own and collects the error lines logged while it runs. Many
// tests count those lines exactly, so a new error line in the store, or a second one for the same
// fault, makes them fail.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::set_echo(false);
        // Warnings are dropped here. A store that finds its folder in use logs a warning, so
        // opening a second store on dir_ leaves errors_ as it was; tests about warnings add a sink
        // of their own.
        sink_ = Log::add_sink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::error) errors_.push_back(line);
        });
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterized tests contain slashes, which would turn the folder name into
        // nested paths.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps two runs of the same test at one time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("tamburo_store_" + name + "_" + std::to_string(getpid()));
        // An earlier run that was killed may have left a folder under the same name and a reused
        // process id. The folder is not made again here: the store creates it, and tests that
        // plant files first create it themselves.
        fs::remove_all(dir_);
    }
    void TearDown() override {
        // The sink's lambda holds `this`, so it has to be gone before the fixture is destroyed.
        Log::remove_sink(sink_);
        fs::remove_all(dir_);
    }

    fs::path file() const { return dir_ / "progress.db"; }

    // Lists what was moved aside. Directory iteration has no fixed order, so the names are sorted;
    // the bare "progress.db.damaged" then comes before its "-shm" and "-wal" companions, which
    // callers rely on when they look at names[0]. A folder that does not exist gives an empty
    // list.
    std::vector<std::string> damaged_names() const {
        std::vector<std::string> names;
        if (fs::exists(dir_))
            for (const auto& entry : fs::directory_iterator(dir_)) {
                std::string name = entry.path().filename().string();
                // rfind with position 0 can match at the start alone, so this is a prefix test.
                if (name.rfind("progress.db.damaged", 0) == 0) names.push_back(name);
            }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
    std::vector<std::string> errors_;
    int sink_ = 0;
};

// --- values ----------------------------------------------------------------

TEST_F(StoreTest, AbsentKeysAndOtherKindsReadAsDefaults) {
    // The empty path selects a store in memory. Both kinds of store have to answer reads the same
    // way.
    for (fs::path dir : {fs::path(), dir_}) {
        SCOPED_TRACE(dir.empty() ? "in memory" : "on disk");
        ProgressStore store(dir);
        EXPECT_EQ(store.get_int("missing"), 0);
        EXPECT_EQ(store.get_float("missing"), 0.0f);
        EXPECT_EQ(store.get_string("missing"), "");
        EXPECT_FALSE(store.has_key("missing"));

        store.set_int("i", 42);
        store.set_float("f", 2.5f);
        store.set_string("s", "text");
        for (const char* key : {"i", "f", "s"}) EXPECT_TRUE(store.has_key(key)) << key;
        // There is no conversion between kinds: the int 42 read as a float is 0.0f, not 42.0f.
        EXPECT_EQ(store.get_float("i"), 0.0f);
        EXPECT_EQ(store.get_string("i"), "");
        EXPECT_EQ(store.get_int("f"), 0);
        EXPECT_EQ(store.get_string("f"), "");
        EXPECT_EQ(store.get_int("s"), 0);
        EXPECT_EQ(store.get_float("s"), 0.0f);
    }
    // Misreading a kind is worth a warning, not an error, so nothing arrives here.
    EXPECT_TRUE(errors_.empty());
}

TEST_F(StoreTest, ValuesSurviveReopening) {
    // Each entry guards one way to lose a value. Keys that differ in case must stay three keys;
    // 3.0f is a whole number and must not come back as an int; SQL inside keys and values must be
    // stored as plain text. The string with a NUL is built with its length, 6 + 1 + 5 = 12,
    // because the constructor without one would stop after "before".
    const std::map<std::string, Value> values = {
        {"zero", std::int32_t{0}},  // a stored zero is still a key
        {"lowest", std::numeric_limits<std::int32_t>::min()},
        {"highest", std::numeric_limits<std::int32_t>::max()},
        {"minus_one", std::int32_t{-1}},
        {"score", std::int32_t{1}},
        {"Score", std::int32_t{2}},
        {"SCORE", std::int32_t{3}},
        {"tenth", 0.1f},
        {"three", 3.0f},
        {"negative_zero", -0.0f},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"largest", std::numeric_limits<float>::max()},
        {"minus_infinity", -std::numeric_limits<float>::infinity()},
        {"empty", std::string()},
        {"unicode", std::string("h\xc3\xa9llo \xe9\x9f\xb3\xe6\xa5\xbd \xf0\x9f\xa5\x81")},
        {"nul", std::string("before\0after", 12)},
        {"long", std::string(100000, 'x')},
        {"quote", std::string("it's'); DROP TABLE progress; --")},
        {"", std::string("empty key")},
        {"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", std::int32_t{7}},
        {"k'; DELETE FROM progress; --", 1.5f},
    };
    {
        ProgressStore store(dir_);
        for (const auto& [key, value] : values) set(store, key, value);
        // The view in memory is checked first, so a fault in setting shows here and one in saving
        // or loading shows after the reopening.
        expect_same_values(store.values(), values);
    }
    ProgressStore reopened(dir_);
    expect_same_values(reopened.values(), values);
    EXPECT_EQ(reopened.get_int("lowest"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(reopened.get_float("tenth"), 0.1f);
    EXPECT_EQ(reopened.get_string("nul"), std::string("before\0after", 12));
    EXPECT_TRUE(reopened.has_key("zero"));
    // A spelling that was not among the three stored ones: lookup must not fold case either.
    EXPECT_FALSE(reopened.has_key("sCORE"));
    // The message is evaluated when the check fails, so front() is not called on an empty vector.
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(StoreTest, WritingAnotherKindReplacesTheValue) {
    // Runs through changes from int to float, float to string, string to int and int to string,
    // ending in an empty string, which must still count as a value.
    const Value sequence[] = {std::int32_t{5}, 1.25f, std::string("five"), std::int32_t{-5}, std::string()};
    for (const Value& value : sequence) {
        SCOPED_TRACE(describe(value));
        {
            // The folder is kept between rounds, so from the second round on this store opens on a
            // value of the previous kind and has to replace it.
            ProgressStore store(dir_);
            set(store, "slot", value);
        }
        ProgressStore reopened(dir_);
        // Exactly one row may remain. A leftover row of the old kind would show as a wrong value
        // or a wrong size.
        expect_same_values(reopened.values(), {{"slot", value}});
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(StoreTest, OnWriteComesAfterTheValueIsInTheFile) {
    ProgressStore store(dir_);
    std::vector<std::pair<std::string, Value>> seen;
    store.on_write = [&](const std::string& key, const Value& value) {
        seen.emplace_back(key, value);
        // A second connection must already see the committed row.
        sqlite3* db = nullptr;
        // An ASSERT inside a lambda returns from the lambda, not from the test. The entry was
        // added to `seen` before this, so the count of calls below stays right even if the lookup
        // fails.
        ASSERT_EQ(sqlite3_open_v2(store.file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT kind FROM progress WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW) << key;
        // The kind column must equal the variant's index: 0 int, 1 float, 2 string, as in the rows
        // written by damage_cases(). Reordering the alternatives of Value would therefore change
        // the meaning of saves that already exist.
        EXPECT_EQ(sqlite3_column_int(st, 0), static_cast<int>(value.index()));
        // The statement has to be finalized before the close, since sqlite3_close refuses while
        // one is open and would leave this connection behind.
        sqlite3_finalize(st);
        sqlite3_close(db);
    };
    store.set_int("a", 1);
    store.set_float("b", 2.0f);
    store.set_string("c", "three");
    store.set_int("a", 4);
    // Overwriting "a" counts as a write of its own, so four calls for three keys.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, "a");
    EXPECT_TRUE(same(seen[0].second, std::int32_t{1}));
    EXPECT_TRUE(same(seen[1].second, 2.0f));
    EXPECT_TRUE(same(seen[2].second, std::string("three")));
    EXPECT_TRUE(same(seen[3].second, std::int32_t{4}));
}

TEST_F(StoreTest, EmptyDirStaysInMemory) {
    int writes = 0;
    {
        ProgressStore store{fs::path()};
        // The callback also runs for a store that has no file, so listeners need not know which
        // kind they have.
        store.on_write = [&](const std::string&, const Value&) { ++writes; };
        store.set_int("level", 3);
        EXPECT_EQ(store.get_int("level"), 3);
        EXPECT_TRUE(store.file().empty());
    }
    EXPECT_EQ(writes, 1);
    // A second store in memory starts empty: nothing is shared between instances.
    EXPECT_FALSE(ProgressStore(fs::path()).has_key("level"));
    // An empty folder joined with the file's name is the relative path "progress.db", so a store
    // that forgot the special case would leave its file in the working directory.
    EXPECT_FALSE(fs::exists("progress.db"));
}

TEST_F(StoreTest, MissingDirectoriesAreCreated) {
    // Two missing levels below a folder that is missing too, so creating just the last one would
    // not do.
    fs::path nested = dir_ / "a" / "b";
    {
        ProgressStore store(nested);
        EXPECT_EQ(store.file(), nested / "progress.db");
        store.set_int("x", 1);
    }
    EXPECT_TRUE(fs::is_regular_file(nested / "progress.db"));
    EXPECT_EQ(ProgressStore(nested).get_int("x"), 1);
}

// A new save is made whole beside its place and then given its name, so a
// crash leaves no save or all of it. Whatever a crash left under the draft's
// name is replaced; where no draft can be made the file is made in place.
TEST_F(StoreTest, ANewSaveIsWholeFromTheStartWhateverADraftLeftBehind) {
    // Each case plants something under the draft's name, opens a store and then demands the same
    // sound file. `draft_stays` is true where what was planted cannot be replaced by a file.
    const struct {
        const char* name;
        std::function<void(const fs::path& draft)> leave;
        bool draft_stays;
    } cases[] = {
        {"nothing left", [](const fs::path&) {}, false},
        {"half a draft", [](const fs::path& draft) { write_bytes(draft, random_bytes(3000, 7)); }, false},
        {"a zero-byte save beside a draft",
         [this](const fs::path& draft) {
             // The opening text of an SQLite file without the NUL that follows it: a draft cut off
             // in its first 16 bytes.
             write_bytes(draft, "SQLite format 3");
             // A zero-byte save counts as no save, not as a damaged one; damaged_names() has to be
             // empty at the end of this case as well.
             write_bytes(file(), "");
         },
         false},
        {"a folder in the draft's place", [](const fs::path& draft) { fs::create_directories(draft / "x"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path draft = dir_ / "progress.db.new";
        c.leave(draft);
        {
            ProgressStore store(dir_);
            EXPECT_EQ(store.saving(), ProgressStore::Saving::saved);
            // Before any write: a sound file in write-ahead-log mode (the header's
            // format bytes) that already holds the table.
            const std::string bytes = read_bytes(file());
            // The SQLite header is 100 bytes long. The ASSERT also guards the reads of bytes 18
            // and 19 below.
            ASSERT_GE(bytes.size(), 100u);
            EXPECT_EQ(bytes.substr(0, 15), "SQLite format 3");
            // Byte 18 is the format version for writing and byte 19 the one for reading; 2 stands
            // for write-ahead logging, 1 for a rollback journal. Both must be set already, so the
            // mode does not depend on a later write.
            EXPECT_EQ(bytes[18], 2);
            EXPECT_EQ(bytes[19], 2);
            EXPECT_EQ(integrity_check(file()), "ok");
            // After a normal start the draft has become the save, so its name is free. The folder
            // stays where it was and the save was made in place.
            EXPECT_EQ(fs::exists(draft), c.draft_stays);
            store.set_int("life", 3);
        }
        ProgressStore reopened(dir_);
        EXPECT_EQ(reopened.get_int("life"), 3);
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        // Leftovers of a draft are no damage: nothing is moved aside and no error is logged for
        // them.
        EXPECT_TRUE(damaged_names().empty());
    }
}

TEST_F(StoreTest, NaNIsRefused) {
    ProgressStore store(dir_);
    store.set_float("speed", 1.0f);
    // The refusal leaves the earlier value in place, both in memory and in the file, and costs one
    // error line.
    store.set_float("speed", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(store.get_float("speed"), 1.0f);
    // The first store is still open, so this one opens as a second copy that reads what is
    // committed. Its warning does not reach errors_, and the count below stays at 1.
    EXPECT_EQ(ProgressStore(dir_).get_float("speed"), 1.0f);
    EXPECT_EQ(errors_.size(), 1u);  // nothing bad reached the file
}

// A write that cannot reach the file (here: another process holds the write
// lock) is logged, is not reported to on_write and does not break later writes.
TEST_F(StoreTest, AFailedWriteIsLoggedAndGoesWithTheNextWriteThatWorks) {
    ProgressStore store(dir_);
    std::vector<std::string> written;
    store.on_write = [&](const std::string& key, const Value&) { written.push_back(key); };

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.file().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, while a plain BEGIN would wait for the first
    // write. Readers are not held up in write-ahead-log mode, so only the store's write fails.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NO_THROW(store.set_int("blocked", 1));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("'blocked'"), std::string::npos) << errors_[0];
    EXPECT_TRUE(written.empty());
    // The value in memory is changed even though the file refused it; memory and file differ until
    // a later write goes through.
    EXPECT_EQ(store.get_int("blocked"), 1);  // the session keeps what the game set
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    store.set_int("after", 2);
    // One successful write reports two keys: first the one being set, then the one that had
    // waited. Listeners must expect keys other than the one just set.
    EXPECT_EQ(written, (std::vector<std::string>{"after", "blocked"}));
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(store.unsaved().empty());
    store.on_write = nullptr;
    ProgressStore reopened(dir_);
    EXPECT_EQ(reopened.get_int("blocked"), 1) << "the value the file missed came with the next write";
    EXPECT_EQ(reopened.get_int("after"), 2);
}

// --- damaged files -----------------------------------------------------------

constexpr const char* kOurTable = "CREATE TABLE progress(key TEXT PRIMARY KEY, kind INTEGER, value) WITHOUT ROWID;";

// One state of the folder before opening, and what the store must make of it: the file is either
// moved aside whole, or kept with its unreadable rows skipped.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path& dir, const fs::path& file)> make;
    // True if the file is to be renamed and a new save begun. Such cases list no bad keys, because
    // the whole file gives one error line.
    bool moved_aside;
    std::vector<std::string> bad_keys;  // rows skipped, one error line each
    // All that the store may hold right after opening, so any extra key fails as well.
    std::map<std::string, Value> readable;
};

std::vector<DamageCase> damage_cases() {
    return {
        {"empty file beside a write-ahead log",
         [](const fs::path& dir, const fs::path& f) {
             // It is the log beside it that makes an empty file damage. The same empty file alone
             // is accepted further down, since a save just being created looks like that.
             write_bytes(f, "");
             write_bytes(dir / "progress.db-wal", "not a log");
         },
         true,
         {},
         {}},
        {"text file", [](const fs::path&, const fs::path& f) { write_bytes(f, "not a save\n"); }, true, {}, {}},
        {"random bytes",
         [](const fs::path&, const fs::path& f) { write_bytes(f, random_bytes(16384, 7)); },
         true,
         {},
         {}},
        {"truncated database",
         [](const fs::path& dir, const fs::path& f) {
             {
                 // 300 values of 200 bytes are about 60,000 bytes, enough to spread over many
                 // pages, so that cutting the file takes away real data.
                 ProgressStore store(dir);
                 for (int i = 0; i < 300; ++i) store.set_string("key" + std::to_string(i), std::string(200, 'v'));
             }
             // Done after the store has closed: by then the rows have moved from the write-ahead
             // log into the file itself, and no log remains that could make up for the missing
             // half.
             fs::resize_file(f, fs::file_size(f) / 2);
         },
         true,
         {},
         {}},
        {"foreign tables only",
         [](const fs::path&, const fs::path& f) {
             // A sound SQLite file that belongs to something else. Adding our table to it would
             // hide that, so it is moved aside.
             run_sql(f, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
         },
         true,
         {},
         {}},
        {"progress table of another shape",
         [](const fs::path&, const fs::path& f) {
             // The name is right but the kind column is missing, so checking for a table called
             // progress is not enough.
             run_sql(f, "CREATE TABLE progress(key TEXT PRIMARY KEY, value); INSERT INTO progress VALUES('a', 1);");
         },
         true,
         {},
         {}},
        {"progress is a view",
         [](const fs::path&, const fs::path& f) {
             // The view offers the three expected columns and could be read, but it cannot take
             // writes, so the store has to look at what kind of object it is.
             run_sql(f, "CREATE VIEW progress AS SELECT 'a' AS key, 0 AS kind, 1 AS value;");
         },
         true,
         {},
         {}},
        {"rows of the wrong type",
         [](const fs::path&, const fs::path& f) {
             run_sql(f, kOurTable);
             // Three good rows and eleven bad ones. The value column has no declared type, so
             // SQLite keeps each value as given and 2 under kind 1 stays an integer. 4294967296 is
             // 2^32, which cut to 32 bits would pass as 0; 1e300 is beyond the largest float,
             // about 3.4e38. Both have to be refused by range, not converted.
             run_sql(f,
                     "INSERT INTO progress VALUES"
                     "('lives', 0, 3), ('speed', 1, 1.25), ('name', 2, 'Ada'),"
                     "('int_as_text', 0, 'abc'), ('int_as_real', 0, 2.5), ('int_too_big', 0, 4294967296),"
                     "('float_as_text', 1, 'fast'), ('float_as_int', 1, 2), ('float_too_big', 1, 1e300),"
                     "('string_as_int', 2, 7), ('string_as_blob', 2, x'00ff'), ('null_value', 0, NULL),"
                     "('unknown_kind', 5, 1), ('kind_as_text', 'zero', 1);");
         },
         false,
         {"int_as_text", "int_as_real", "int_too_big", "float_as_text", "float_as_int", "float_too_big",
          "string_as_int", "string_as_blob", "null_value", "unknown_kind", "kind_as_text"},
         {{"lives", std::int32_t{3}}, {"speed", 1.25f}, {"name", std::string("Ada")}}},
        // Not damage: these must open quietly and keep what they hold.
        {"empty file (another store has only just created it)",
         [](const fs::path&, const fs::path& f) { write_bytes(f, ""); },
         false,
         {},
         {}},
        {"blank database",
         [](const fs::path&, const fs::path& f) { run_sql(f, "CREATE TABLE t(x); DROP TABLE t;"); },
         false,
         {},
         {}},
        {"extra table beside ours",
         [](const fs::path&, const fs::path& f) {
             run_sql(f, kOurTable);
             // A foreign table does not matter as long as ours is there in the right shape.
             run_sql(f, "CREATE TABLE notes(x); INSERT INTO progress VALUES('lives', 0, 9);");
         },
         false,
         {},
         {{"lives", std::int32_t{9}}}},
    };
}

TEST_F(StoreTest, DamagedFilesOpenAndStartFreshOrKeepWhatIsReadable) {
    for (const DamageCase& c : damage_cases()) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(dir_, file());
        ASSERT_TRUE(fs::exists(file()));
        // Taken before the store opens the file, so the comparison below shows that opening did
        // not alter what is moved aside.
        std::string original = read_bytes(file());
        // Preparing a case may open a store of its own, and earlier cases have logged lines; the
        // counts below concern just the opening that follows.
        errors_.clear();

        // An optional lets the construction sit inside ASSERT_NO_THROW and still outlive that
        // statement, and lets the test close the store at a chosen point.
        std::optional<ProgressStore> store;
        ASSERT_NO_THROW(store.emplace(dir_));
        expect_same_values(store->values(), c.readable);

        if (c.moved_aside) {
            // One line for the whole file, even when companions move with it.
            ASSERT_EQ(errors_.size(), 1u);
            EXPECT_NE(errors_[0].find("progress.db"), std::string::npos) << errors_[0];
            // The WAL and shared-memory files, if any, go along with it.
            auto names = damaged_names();
            ASSERT_FALSE(names.empty());
            EXPECT_EQ(names[0], "progress.db.damaged");
            for (std::size_t i = 1; i < names.size(); ++i)
                EXPECT_TRUE(names[i] == "progress.db.damaged-wal" || names[i] == "progress.db.damaged-shm") << names[i];
            EXPECT_EQ(read_bytes(dir_ / "progress.db.damaged"), original) << "moved aside as found";
        } else {
            EXPECT_EQ(errors_.size(), c.bad_keys.size());
            for (const std::string& key : c.bad_keys) {
                // The quotes are part of the search, so a key is not found inside a longer one.
                auto lines = std::count_if(errors_.begin(), errors_.end(), [&](const std::string& line) {
                    return line.find("'" + key + "'") != std::string::npos;
                });
                EXPECT_EQ(lines, 1) << key;
            }
            EXPECT_TRUE(damaged_names().empty());
        }

        // Whatever was found, the store saves from here on.
        errors_.clear();
        store->set_int("after", 1);
        // The store must be closed before the next one opens, or the second would find the folder
        // in use.
        store.reset();
        ProgressStore reopened(dir_);
        EXPECT_EQ(reopened.get_int("after"), 1);
        // For files that were moved aside the expected count is 0, because the new save is sound.
        // For the rows of the wrong type it is 11 again: the store does not delete what it cannot
        // read.
        EXPECT_EQ(errors_.size(), c.bad_keys.size());  // skipped rows are kept, so they are reported again
        EXPECT_EQ(integrity_check(file()), "ok");
    }
}

TEST_F(StoreTest, EachDamagedFileGetsItsOwnName) {
    fs::create_directories(dir_);
    std::vector<std::string> contents;
    for (int round = 0; round < 3; ++round) {
        contents.push_back(random_bytes(4096, static_cast<unsigned>(round)));
        // Overwrites the sound save that the previous round's store left, so each round begins
        // with a damaged file and with older damaged files already present.
        write_bytes(file(), contents.back());
        // Just the first round has a log. Its new name is the damaged file's name plus "-wal",
        // which keeps the pair recognizable.
        if (round == 0) write_bytes(dir_ / "progress.db-wal", "stale log");
        ProgressStore store(dir_);
        store.set_int("round", round);
    }
    EXPECT_EQ(errors_.size(), 3u);
    EXPECT_EQ(read_bytes(dir_ / "progress.db.damaged"), contents[0]);
    EXPECT_EQ(read_bytes(dir_ / "progress.db.damaged-wal"), "stale log");
    // The first damaged file has no number and the second gets 2. An existing one is not
    // overwritten, so all three contents can still be compared.
    EXPECT_EQ(read_bytes(dir_ / "progress.db.damaged-2"), contents[1]);
    EXPECT_EQ(read_bytes(dir_ / "progress.db.damaged-3"), contents[2]);
    EXPECT_EQ(ProgressStore(dir_).get_int("round"), 2);
}

// --- crash safety ------------------------------------------------------------

// A child process counts upwards in one key and reports each value after
// set_int returns; it is killed at an arbitrary moment. Every reported value
// must be in the file afterwards, and the file must be sound.
TEST_F(StoreTest, KilledWriterLosesNothingAcknowledged) {
    using Clock = std::chrono::steady_clock;
    const int kill_after_ms[] = {20, 60, 150, 250};
    // Carried from round to round, so the counter keeps rising and a value left by an earlier
    // round cannot pass for one of this round.
    std::int32_t next = 1;
    for (int delay : kill_after_ms) {
        SCOPED_TRACE("kill after " + std::to_string(delay) + " ms");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        // A failed fork ends the test here; otherwise the kill below would be called with -1,
        // which signals every process it may.
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            // Opened after the fork, because an SQLite connection must not be carried into a child
            // process.
            ProgressStore store(dir_);
            for (std::int32_t i = next;; ++i) {
                // The report goes out after set_int returns, so a value in the pipe is a promise
                // that it was saved.
                store.set_int("counter", i);
                // Four bytes are well below the size up to which pipe writes are atomic, so the
                // parent does not see half a value. _exit leaves without running the test
                // program's own clean-up in the child.
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(1);
            }
        }
        // While the parent holds a write end, read would not report the end of the stream after
        // the child's death, and the final drain would not stop.
        close(fds[1]);

        std::string received;
        // Waits up to the given time, appends what has come and returns false at the end of the
        // stream. A timeout or an interrupted call gives true, which means "try again".
        auto read_some = [&](int timeout_ms) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, timeout_ms) <= 0) return true;
            char buf[4096];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n > 0) received.append(buf, static_cast<std::size_t>(n));
            return n != 0;
        };
        // Wait for the first acknowledgement, then let it run a little longer.
        auto give_up = Clock::now() + std::chrono::seconds(10);
        // Starting up takes an unknown time, so the delay is counted from the first full value.
        // The ten seconds and the end of the stream stop the wait for a child that does not get
        // that far.
        while (received.size() < sizeof(std::int32_t) && Clock::now() < give_up && read_some(100)) {
        }
        auto kill_at = Clock::now() + std::chrono::milliseconds(delay);
        // Reading on during the delay keeps the pipe from filling; a full pipe would leave the
        // child waiting in write instead of in the middle of a save.
        while (Clock::now() < kill_at && read_some(5)) {
        }
        // SIGKILL cannot be caught, so no destructor closes the store. What was already handed to
        // the kernel survives, so this stands for a crash of the game, not for a loss of power.
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting also makes sure the process is gone and its locks with it before the file is
        // opened again.
        waitpid(pid, &status, 0);
        // Values the child had sent but the parent had not yet read are still in the pipe, and
        // they count as acknowledged too.
        while (read_some(1000)) {
        }
        close(fds[0]);

        // A child that left through _exit was not ended by a signal, so a broken pipe write in it
        // is told apart from the intended kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        ASSERT_GE(received.size(), sizeof(std::int32_t)) << "the writer never acknowledged a write";
        std::int32_t last_ack = 0;
        // Takes the last full value. With 12 bytes received, 12 / 4 - 1 = 2 and the copy starts at
        // byte 8. memcpy is used since the string's bytes need not be aligned for an int.
        std::memcpy(&last_ack, received.data() + (received.size() / sizeof last_ack - 1) * sizeof last_ack,
                    sizeof last_ack);

        EXPECT_EQ(integrity_check(file()), "ok");
        ProgressStore reopened(dir_);
        std::int32_t stored = reopened.get_int("counter");
        EXPECT_GE(stored, last_ack);
        // The child can die after the commit and before its report. If the last report was 57, the
        // file may hold 57 or 58; 56 would be a lost write and 59 cannot occur.
        EXPECT_LE(stored, last_ack + 1);  // at most the write it was killed in
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        next = stored + 1;
    }
}

// --- several keys as one act -------------------------------------------------------

// Makes every write of `key` fail inside SQLite, as a disk that gives out
// between two writes would: the file's own triggers refuse it.
void refuse_writes_of(const fs::path& file, const std::string& key) {
    // Two triggers are needed because a key may be new or already present. They live in the file
    // and so also act on stores opened later. The key is pasted into the SQL as it is, so it must
    // not contain a single quote.
    run_sql(file, "CREATE TRIGGER refuse_insert BEFORE INSERT ON progress WHEN NEW.key = '" + key +
                      "' BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                      "CREATE TRIGGER refuse_update BEFORE UPDATE ON progress WHEN NEW.key = '" +
                      key + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
}

TEST_F(StoreTest, ABatchReachesTheFileWholeOrNotAtAll) {
    {
        // Both keys are saved and this store is closed before the triggers go in, so the file has
        // known values to fall back on.
        ProgressStore store(dir_);
        store.set_int("myBurger", 300);
        store.set_int("life", 3);
    }
    refuse_writes_of(file(), "life");
    {
        ProgressStore store(dir_);
        std::vector<std::string> written;
        store.on_write = [&](const std::string& key, const Value&) { written.push_back(key); };
        {
            // The batch ends with this block, so the commit, and here its refusal, happens at the
            // closing brace. Memory goes to 300 - 200 = 100 burgers and 3 + 1 = 4 lives, while the
            // file has to stay at 300 and 3.
            ProgressStore::Batch purchase(store);
            store.set_int("myBurger", store.get_int("myBurger") - 200);
            store.set_int("life", store.get_int("life") + 1);
            EXPECT_EQ(store.get_int("myBurger"), 100);  // reads see the batch at once
        }
        EXPECT_TRUE(written.empty()) << "nothing of a refused batch is reported as saved";
        ASSERT_EQ(errors_.size(), 1u);
        // The line names each key of the batch in the order set, not just the one that was
        // refused, since none of them was kept.
        EXPECT_NE(errors_[0].find("'myBurger', 'life'"), std::string::npos) << errors_[0];
        EXPECT_EQ(store.saving(), ProgressStore::Saving::failing);
    }
    // The triggers are still in the file, so a further attempt when the store closed was refused
    // as well, again as a whole.
    ProgressStore reopened(dir_);
    EXPECT_EQ(reopened.get_int("myBurger"), 300) << "the price was not taken without the life";
    EXPECT_EQ(reopened.get_int("life"), 3);
}

TEST_F(StoreTest, ABatchCommitsOnceWhenTheOutermostEnds) {
    ProgressStore store(dir_);
    std::vector<std::string> written;
    store.on_write = [&](const std::string& key, const Value&) { written.push_back(key); };
    {
        ProgressStore::Batch outer(store);
        store.set_int("a", 1);
        {
            // Batches nest so that a function with a batch of its own can be called inside another
            // one; the commit belongs to the outermost.
            ProgressStore::Batch inner(store);
            store.set_float("b", 2.0f);
            store.set_int("a", 3);  // one row, the last value
        }
        EXPECT_TRUE(written.empty()) << "an inner batch does not commit";
        // A second store on the same folder reads just what is committed, which makes it a probe
        // for the file's content while the first is still open.
        EXPECT_FALSE(ProgressStore(dir_).has_key("a")) << "nothing is in the file before the batch ends";
    }
    // Each key is reported once, in the order first set: "a" was set, then "b", then "a" again,
    // which changes its value to 3 but not its place.
    EXPECT_EQ(written, (std::vector<std::string>{"a", "b"}));
    ProgressStore reopened(dir_);
    EXPECT_EQ(reopened.get_int("a"), 3);
    EXPECT_EQ(reopened.get_float("b"), 2.0f);
    // Shows that the nesting count went back to zero: otherwise this write would still wait for a
    // batch to end.
    store.set_int("c", 4);  // single writes commit at once again
    EXPECT_EQ(ProgressStore(dir_).get_int("c"), 4);
    EXPECT_TRUE(errors_.empty());
}

// --- saving that fails ------------------------------------------------------------

TEST_F(StoreTest, SavingThatStartsToFailIsReportedOnceAndAgainOnlyAfterItWorked) {
    ProgressStore store(dir_);
    std::vector<ProgressStore::Saving> changes;
    store.on_saving = [&](ProgressStore::Saving s) { changes.push_back(s); };
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.file().c_str(), &other), SQLITE_OK);
    auto block = [&] { ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); };
    auto unblock = [&] { sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr); };

    block();
    // The value changes each time, so each call is a real attempt that fails. The line goes with
    // the change to failing, not with each attempt.
    for (int i = 0; i < 5; ++i) store.set_int("tries", i);  // every write is tried, one line says so
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_EQ(store.saving(), ProgressStore::Saving::failing);
    unblock();
    // One write that works ends the failing state and so allows the next failure to be logged
    // again.
    store.set_int("tries", 5);
    EXPECT_EQ(store.saving(), ProgressStore::Saving::saved);
    EXPECT_EQ(ProgressStore(dir_).get_int("tries"), 5);
    block();
    store.set_int("tries", 6);
    store.set_int("tries", 7);
    unblock();
    sqlite3_close(other);
    EXPECT_EQ(errors_.size(), 2u) << "the line comes again once writing had worked in between";
    using S = ProgressStore::Saving;
    // Seven writes fail or succeed one after another, but listeners hear of the three changes of
    // state and not of repeats.
    EXPECT_EQ(changes, (std::vector<S>{S::failing, S::saved, S::failing}));
}

TEST_F(StoreTest, ReadingAKeyAsAnotherKindLogsOnceAndGivesTheDefault) {
    ProgressStore store(dir_);
    std::vector<std::string> warnings;
    // The fixture's sink keeps errors alone, so warnings need this one.
    int sink = Log::add_sink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::warning) warnings.push_back(line);
    });
    store.set_string("life", "three");
    EXPECT_EQ(store.get_int("life"), 0);
    EXPECT_EQ(store.get_int("life"), 0);
    EXPECT_EQ(store.get_float("life"), 0.0f);
    // Three misreads, two as int and one as float, give one line: the count goes by key, not by
    // call or by the kind asked for.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'life'"), std::string::npos) << warnings[0];
    // A misread does not touch the stored value.
    EXPECT_EQ(store.get_string("life"), "three");
    store.set_float("life", 2.5f);  // a new value of another kind: a new line if it is misread
    EXPECT_EQ(store.get_string("life"), "");
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(store.get_int("absent"), 0);
    EXPECT_EQ(warnings.size(), 2u) << "an absent key is no fault";
    // The sink refers to the local vector, so it must be removed before the test returns.
    Log::remove_sink(sink);
}

// --- a save on a disk that cannot be written ------------------------------------------

// Each check in the child answers with its own exit code; 0 when all hold.
TEST_F(StoreTest, AReadOnlyFolderStillGivesTheSavedValues) {
    if (!test::own_mounts_available()) GTEST_SKIP() << "this machine does not allow mount namespaces";
    {
        // The save has to be made while the folder can still be written.
        ProgressStore store(dir_);
        store.set_int("life", 7);
        store.set_string("NameScene", "Game_3");
    }
    // Made in advance as well: inside the read-only mount it could not be created, and the case is
    // a folder that exists without a save.
    fs::create_directories(dir_ / "fresh");
    const fs::path dir = dir_;
    // The checks return numbers instead of using EXPECT, because a failure recorded in the child
    // would not reach this process. 90 means the mount itself could not be made, apart from the
    // numbered checks.
    int code = test::run_with_own_mounts([&] {
        if (!test::mount_read_only(dir)) return 90;
        {
            Log::set_echo(false);
            int errors = 0;
            int sink = Log::add_sink([&](LogLevel level, const std::string&) { errors += level == LogLevel::error; });
            ProgressStore store(dir);
            if (store.get_int("life") != 7 || store.get_string("NameScene") != "Game_3") return 1;
            if (store.saving() != ProgressStore::Saving::read_only) return 2;
            store.set_int("life", 8);
            store.set_int("life", 9);
            if (store.get_int("life") != 9) return 3;  // the session plays on with it
            if (errors != 1) return 4;                 // one line, at the start
            // Removed before the counter goes out of scope, and so that the line about the second
            // folder is not added to it.
            Log::remove_sink(sink);
        }
        // A missing save on a read-only disk is no reason to fail: the store opens empty and says
        // read_only, not failing.
        ProgressStore fresh(dir / "fresh");  // no save yet, and none can be made
        if (fresh.saving() != ProgressStore::Saving::read_only || fresh.has_key("life")) return 5;
        return 0;
    });
    EXPECT_EQ(code, 0) << "1 values not read, 2 not read-only, 3 memory lost, 4 not one line, 5 fresh folder";
    // The mount existed for the child alone, so the folder can be opened normally here. 8 or 9
    // would mean that a write had got through.
    ProgressStore after(dir_);
    EXPECT_EQ(after.get_int("life"), 7) << "nothing was written";
}

TEST_F(StoreTest, AFullDiskStillGivesTheSavedValuesAndWritingResumesWhenThereIsRoom) {
    if (!test::own_mounts_available()) GTEST_SKIP() << "this machine does not allow mount namespaces";
    const fs::path dir = dir_;
    // The folder must exist before something can be mounted on it. The file system is small, so
    // that filling it is quick.
    fs::create_directories(dir);
    int code = test::run_with_own_mounts([&] {
        if (!test::mount_tmpfs(dir, 256 * 1024)) return 90;
        {
            // Closed before the disk is filled, so the value is in the file and the next store has
            // to open on a disk that is full from the start.
            ProgressStore store(dir);
            store.set_int("life", 7);
        }
        if (!test::fill_disk(dir / "filler", 0)) return 91;
        Log::set_echo(false);
        int errors = 0;
        int sink = Log::add_sink([&](LogLevel level, const std::string&) { errors += level == LogLevel::error; });
        ProgressStore store(dir);
        if (store.get_int("life") != 7) return 1;
        // Writes to one key must not fill the log with lines while nothing can be saved.
        for (int i = 0; i < 50; ++i) store.set_int("tries", i);
        if (store.saving() != ProgressStore::Saving::failing) return 2;
        if (errors != 1) return 3;
        fs::remove(dir / "filler");
        store.set_int("life", 8);
        if (store.saving() != ProgressStore::Saving::saved) return 4;
        // Read through another store, because the first would answer 8 from memory even if the
        // file had missed it.
        if (ProgressStore(dir).get_int("life") != 8) return 5;
        Log::remove_sink(sink);
        return 0;
    });
    EXPECT_EQ(code, 0) << "1 values not read, 2 not failing, 3 not one line, 4 not saved again, 5 not in the file";
}

TEST_F(StoreTest, ADiskThatFillsDuringPlayIsReportedOnceUntilWritingWorksAgain) {
    if (!test::own_mounts_available()) GTEST_SKIP() << "this machine does not allow mount namespaces";
    const fs::path dir = dir_;
    fs::create_directories(dir);
    int code = test::run_with_own_mounts([&] {
        if (!test::mount_tmpfs(dir, 512 * 1024)) return 90;
        Log::set_echo(false);
        int errors = 0;
        int sink = Log::add_sink([&](LogLevel level, const std::string&) { errors += level == LogLevel::error; });
        ProgressStore store(dir);
        std::vector<ProgressStore::Saving> changes;
        store.on_saving = [&](ProgressStore::Saving s) { changes.push_back(s); };
        // Written while there is room, so the state begins as saved and the first change reported
        // is the failure.
        store.set_int("life", 7);
        if (!test::fill_disk(dir / "filler", 0)) return 91;
        // Values that need new pages of the file: they cannot fit any more.
        const std::string note(3000, 'n');
        // 60 notes of 3000 characters are 180,000 bytes, none of which can find new space behind
        // the filler.
        for (int i = 0; i < 60; ++i) store.set_string("note" + std::to_string(i), note);
        if (store.saving() != ProgressStore::Saving::failing) return 1;
        if (errors != 1) return 2;
        fs::remove(dir / "filler");
        // This write also takes along the notes that waited, so the room freed must hold them as
        // well; saved is reported when nothing is left over.
        store.set_string("after", note);
        if (store.saving() != ProgressStore::Saving::saved) return 3;
        if (!test::fill_disk(dir / "filler", 0)) return 91;
        for (int i = 60; i < 120; ++i) store.set_string("note" + std::to_string(i), note);
        // The total since the start: one line for the first full disk and one for the second, with
        // a working write between them.
        if (errors != 2) return 4;
        using S = ProgressStore::Saving;
        if (changes != std::vector<S>{S::failing, S::saved, S::failing}) return 5;
        // note119 was written while the disk was full, so it shows that values the file missed can
        // still be read in the session.
        if (store.get_int("life") != 7 || store.get_string("note119") != note) return 6;
        Log::remove_sink(sink);
        return 0;
    });
    EXPECT_EQ(code, 0) << "1 not failing, 2 not one line, 3 not saved again, 4 no second line after it worked, "
                          "5 wrong changes, 6 the session lost values";
}

// Keys a player far into the game holds (18 of them), for the faults below.
void far_into_the_game(ProgressStore& store) {
    // The number of distinct keys matters: other tests expect "18 keys could be read" and a total
    // of 40. Adding or removing a key here means changing both.
    store.set_int("PlayGame", 1);
    store.set_int("life", 6);
    store.set_int("myBurger", 812);
    store.set_int("getBurger", 14);
    store.set_int("checkpoint", 0);
    store.set_int("gameOver", 0);
    store.set_string("NameScene", "Game_8");
    for (int stage = 2; stage <= 7; ++stage) store.set_int("Stage" + std::to_string(stage), 1);
    store.set_float("healthBoss", 1.0f);
    store.set_float("musicVolume", 0.75f);
    store.set_int("language", 1);
    store.set_float("videoReward", 2.0f);
    store.set_int("Stage1_Life1", 1);
}

TEST_F(StoreTest, ADiskThatFreesUpGetsEveryValueTheFileMissedAndTheLogStaysSmall) {
    if (!test::own_mounts_available()) GTEST_SKIP() << "this machine does not allow mount namespaces";
    const fs::path dir = dir_;
    fs::create_directories(dir);
    int code = test::run_with_own_mounts([&] {
        if (!test::mount_tmpfs(dir, 200 * 1024)) return 90;
        Log::set_echo(false);
        {
            ProgressStore store(dir);
            far_into_the_game(store);
            // A long session's writes: the log between checkpoints stays a few pages.
            for (int i = 0; i < 300; ++i) store.set_int("myBurger", 812 + i % 7);
            std::error_code ec;
            // The error code keeps a missing log from throwing; without a log there is nothing
            // that could have grown, and the check is passed.
            const auto wal = fs::file_size(dir / "progress.db-wal", ec);
            if (!ec && wal > 64 * 1024) return 1;
            bool failed = false;
            // Remembers that failing occurred at some time, since the state itself may have
            // changed again by the time it is looked at.
            store.on_saving = [&](ProgressStore::Saving s) { failed = failed || s == ProgressStore::Saving::failing; };
            if (!test::fill_disk(dir / "filler", 0)) return 91;
            // Stages 8 and 9 are played while the disk is full; notes that need new pages make sure it shows.
            const std::string note(3000, 'n');
            for (int i = 0; i < 20; ++i) store.set_string("note" + std::to_string(i), note);
            store.set_int("Stage8", 1);
            store.set_int("myBurger", 859);
            store.set_int("Stage9", 1);
            if (!failed) return 2;
            fs::remove(dir / "filler");
            store.set_float("musicVolume", 0.5f);  // the next write that works takes whatever waited
            // Both are asked for: the state tells that the last write worked, the empty list that
            // no older key is still waiting.
            if (store.saving() != ProgressStore::Saving::saved || !store.unsaved().empty()) return 3;
        }
        ProgressStore next(dir);
        if (next.get_int("Stage8") != 1 || next.get_int("Stage9") != 1) return 4;
        if (next.get_int("myBurger") != 859 || next.get_float("musicVolume") != 0.5f) return 5;
        // 18 keys from the start, 20 notes, Stage8 and Stage9 make 40. The burgers and the volume
        // were among the 18 and add none.
        if (next.values().size() != 40) return 6;
        return 0;
    });
    EXPECT_EQ(code, 0) << "1 the log grew past 64 KB, 2 saving never failed, 3 not saved again, 4 stages lost, "
                          "5 values stale, 6 keys lost";
}

TEST_F(StoreTest, AStoreClosedWhileSavingFailsTriesOnceMoreAndNamesWhatWasNotKept) {
    // Declared outside the block because the lock has to be held while the store closes; released
    // earlier, the last attempt would succeed.
    sqlite3* other = nullptr;
    {
        ProgressStore store(dir_);
        store.set_int("life", 3);
        ASSERT_EQ(sqlite3_open(store.file().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        store.set_int("life", 4);
        store.set_int("myBurger", 10);
        // Not sorted and not in the order set: the key of the latest write comes first, then the
        // one that had been waiting.
        EXPECT_EQ(store.unsaved(), (std::vector<std::string>{"myBurger", "life"}));
        // Drops the line logged when saving began to fail, so that the one checked below comes
        // from the closing.
        errors_.clear();
    }
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("closing with 2 keys not saved: 'myBurger', 'life'"), std::string::npos) << errors_[0];
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The file still has the value saved before the lock, not the 4 that the session saw.
    EXPECT_EQ(ProgressStore(dir_).get_int("life"), 3);
}

// --- one copy of the game at a time ----------------------------------------------------

TEST_F(StoreTest, ASecondStoreOnTheFolderReadsWhatTheOwnerSavedAndWritesNothing) {
    ProgressStore owner(dir_);
    owner.set_int("life", 4);
    std::vector<std::string> warnings;
    int sink = Log::add_sink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::warning) warnings.push_back(line);
    });
    {
        ProgressStore second(dir_);
        EXPECT_EQ(second.saving(), ProgressStore::Saving::in_use);
        EXPECT_EQ(second.get_int("life"), 4);
        ASSERT_EQ(warnings.size(), 1u);
        // Both stores live in this process, so the id in the message is the test's own. The claim
        // on the folder therefore holds between two stores of one process as well as between
        // processes.
        EXPECT_NE(warnings[0].find("in use by another copy of the game (process " + std::to_string(getpid()) + ")"),
                  std::string::npos)
            << warnings[0];
        std::vector<std::string> written;
        second.on_write = [&](const std::string& key, const Value&) { written.push_back(key); };
        second.set_int("life", 99);
        EXPECT_EQ(second.get_int("life"), 99) << "the session plays on with it";
        // A store without the claim keeps its values in memory and, unlike one opened without a
        // folder, does not report them as written.
        EXPECT_TRUE(written.empty());
        // If the second store held a lock on the file, this write would fail and leave a line in
        // errors_, which is checked at the end.
        owner.set_int("myBurger", 200);  // the owner goes on saving
    }
    Log::remove_sink(sink);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}
// The claim ends with its store, with no file left behind that would block the next start.
TEST_F(StoreTest, TheFolderIsFreeForTheNextStoreOnceItsOwnerCloses) {
    {
        ProgressStore owner(dir_);
        owner.set_int("life", 4);
    }
    ProgressStore next(dir_);
    EXPECT_EQ(next.saving(), ProgressStore::Saving::saved);
    next.set_int("life", 5);
    EXPECT_EQ(next.unsaved().size(), 0u);
}

// A process that ends without taking itself apart closes its store first:
// everything is in the file, the folder is free, and a later write stays in memory.
TEST_F(StoreTest, AClosedStoreLeavesItsFileWholeAndTheFolderFree) {
    ProgressStore store(dir_);
    int reported = 0;
    store.on_write = [&](const std::string&, const Value&) { ++reported; };
    store.set_int("life", 4);
    store.close();
    // SQLite moves the log into the file and deletes both companions when the last connection
    // closes in good order, so their absence shows that the database was really closed.
    EXPECT_FALSE(fs::exists(dir_ / "progress.db-wal"));
    EXPECT_FALSE(fs::exists(dir_ / "progress.db-shm"));
    store.set_int("life", 9);
    EXPECT_EQ(store.get_int("life"), 9);
    // A store opened in memory does call its listener; a closed one has dropped it, so the write
    // of 9 goes unreported.
    EXPECT_EQ(reported, 1);  // the listener went with the file
    // The closed store object still exists at this point. It is close() and not the destructor
    // that frees the folder.
    ProgressStore next(dir_);
    EXPECT_EQ(next.saving(), ProgressStore::Saving::saved);
    // The 9 was set after the closing and stayed in memory.
    EXPECT_EQ(next.get_int("life"), 4);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// --- what lies where the save should be -------------------------------------------------

struct OddEntry {
    // What is planted in place of the save or of its log. The store must judge the entry itself
    // and not what it leads to.
    const char* name;
    // Puts something that is not a regular file at `entry`; `outside` is a folder beside the data folder.
    std::function<void(const fs::path& entry, const fs::path& outside)> make;
    const char* which;  // "" the save itself, else the companion's suffix
};

TEST_F(StoreTest, ALinkPipeOrFolderInPlaceOfTheSaveIsMovedAsideNeverFollowed) {
    const OddEntry cases[] = {
        {"a link to nothing",
         [](const fs::path& entry, const fs::path& outside) { fs::create_symlink(outside / "elsewhere.db", entry); },
         ""},
        {"a link to a save outside the folder",
         [](const fs::path& entry, const fs::path& outside) {
             {
                 // A real save with a "life" key, so that a store following the link would be
                 // found out by has_key.
                 ProgressStore elsewhere(outside);
                 elsewhere.set_int("life", 9);
             }
             fs::create_symlink(outside / "progress.db", entry);
         },
         ""},
        {"a link to /dev/zero", [](const fs::path& entry, const fs::path&) { fs::create_symlink("/dev/zero", entry); },
         ""},
        {"a pipe", [](const fs::path& entry, const fs::path&) { ASSERT_EQ(mkfifo(entry.c_str(), 0644), 0); }, ""},
        {"a folder", [](const fs::path& entry, const fs::path&) { fs::create_directories(entry / "inside"); }, ""},
        {"a write-ahead log that links outside",
         [](const fs::path& entry, const fs::path& outside) { fs::create_symlink(outside / "log", entry); }, "-wal"},
    };
    // Beside the data folder and not in it, so that clearing dir_ does not reach it and it can be
    // listed by itself.
    const fs::path outside = dir_.string() + "-outside";
    for (const OddEntry& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::remove_all(outside);
        fs::create_directories(dir_);
        fs::create_directories(outside);
        const fs::path entry = dir_ / (std::string("progress.db") + c.which);
        c.make(entry, outside);
        // Taken after the case was set up, so files that the case made outside belong to the
        // expected state. Names alone are compared.
        const std::set<fs::path> outside_before = [&] {
            std::set<fs::path> names;
            for (const auto& e : fs::directory_iterator(outside)) names.insert(e.path().filename());
            return names;
        }();
        errors_.clear();
        {
            ProgressStore store(dir_);  // a pipe would block here if it were opened
            EXPECT_EQ(store.saving(), ProgressStore::Saving::saved);
            EXPECT_FALSE(store.has_key("life")) << "nothing is read through a link";
            store.set_int("life", 3);
        }
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_NE(errors_[0].find("not a regular file"), std::string::npos) << errors_[0];
        std::error_code ec;
        // symlink_status looks at the link itself. A plain exists() follows it and would call a
        // link to nothing absent, although it was moved as it should be.
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir_ / (std::string("progress.db.damaged") + c.which), ec)))
            << "moved aside as it was";
        // The same holds here: a link to a regular file would pass is_regular_file(path), but the
        // new save has to be a file of its own.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "progress.db")));
        EXPECT_EQ(ProgressStore(dir_).get_int("life"), 3);
        std::set<fs::path> outside_after;
        for (const auto& e : fs::directory_iterator(outside)) outside_after.insert(e.path().filename());
        EXPECT_EQ(outside_after, outside_before) << "nothing was made or changed outside the data folder";
    }
    // TearDown clears dir_ and not this folder.
    fs::remove_all(outside);
}

// --- a few flipped bits ----------------------------------------------------------------

TEST_F(StoreTest, AFlippedBitInTheTableDefinitionKeepsEveryRow) {
    // Where the bit flips, in "CREATE TABLE progress(key TEXT PRIMARY KEY, kind INTEGER, value) WITHOUT ROWID".
    struct Flip {
        // `at` counts from the C of CREATE and `bit` is the mask to flip. At 14 the r (0x72)
        // becomes v (0x76), so the table is called "pvogress"; at 72 the space (0x20) becomes a
        // quotation mark (0x22). The rows themselves are left whole, but the definition needed to
        // reach them no longer fits.
        const char* in;
        std::size_t at;
        unsigned char bit;
    } flips[] = {{"the table's name", 14, 0x04},
                 {"a column's type", 27, 0x10},
                 {"PRIMARY", 31, 0x01},
                 {"kind", 47, 0x08},
                 {"WITHOUT ROWID", 72, 0x02}};
    for (const Flip& f : flips) {
        SCOPED_TRACE(f.in);
        fs::remove_all(dir_);
        std::map<std::string, Value> saved;
        {
            ProgressStore store(dir_);
            far_into_the_game(store);
            // A copy from memory, taken before the store closes, to compare with what is later
            // recovered.
            saved = store.values();
        }
        // Read after the closing, when the table's definition is in the main file and no log could
        // supply an undamaged page.
        std::string bytes = read_bytes(file());
        // SQLite keeps the text of the CREATE statement in the file, so this must match the
        // store's own statement letter for letter. If that changes, the text and the offsets above
        // have to change with it.
        const std::string table = "CREATE TABLE progress(key TEXT PRIMARY KEY, kind INTEGER, value) WITHOUT ROWID";
        const auto at = bytes.find(table);
        ASSERT_NE(at, std::string::npos);
        bytes[at + f.at] = static_cast<char>(bytes[at + f.at] ^ f.bit);
        write_bytes(file(), bytes);
        errors_.clear();
        {
            ProgressStore store(dir_);
            expect_same_values(store.values(), saved);
            ASSERT_EQ(errors_.size(), 1u);
            // A damaged definition is handled unlike the files in damage_cases(): the old file is
            // moved aside too, but its rows are carried into the new save. The number is that of
            // far_into_the_game().
            EXPECT_NE(errors_[0].find("18 keys could be read"), std::string::npos) << errors_[0];
            store.set_int("life", 7);
        }
        EXPECT_EQ(read_bytes(dir_ / "progress.db.damaged"), bytes) << "the damaged file is kept as it was";
        ProgressStore reopened(dir_);
        // "life" was already among the keys, so writing 7 over the recovered 6 leaves the count as
        // it was.
        EXPECT_EQ(reopened.values().size(), saved.size());
        EXPECT_EQ(reopened.get_int("life"), 7);
        EXPECT_EQ(reopened.get_string("NameScene"), "Game_8");
        EXPECT_EQ(integrity_check(file()), "ok");
    }
}

// --- a save deleted under the game ---------------------------------------------------------

TEST_F(StoreTest, ASaveDeletedWhileTheGameRunsIsSaidOnce) {
    ProgressStore store(dir_);
    std::vector<ProgressStore::Saving> changes;
    store.on_saving = [&](ProgressStore::Saving s) { changes.push_back(s); };
    store.set_int("life", 3);
    // On POSIX systems an open file whose name is removed stays usable for those who hold it, so
    // further writes could succeed into a file nobody can find. The store has to notice the
    // missing name by itself.
    fs::remove_all(dir_);
    store.set_int("life", 4);
    store.set_int("myBurger", 100);
    EXPECT_EQ(store.get_int("life"), 4);
    using S = ProgressStore::Saving;
    // gone is a state of its own, apart from failing, and the second write after the deletion does
    // not report it again.
    EXPECT_EQ(changes, std::vector<S>{S::gone});
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("deleted"), std::string::npos) << errors_[0];
    EXPECT_FALSE(fs::exists(dir_ / "progress.db")) << "nothing is written into the void, nor made anew";
}

// --- location ----------------------------------------------------------------

TEST(StoreDefaultDir, FollowsXdgDataHomeThenHome) {
    // Tells a variable that is unset from one that is set but empty, which getenv reports as a
    // null pointer and as an empty string.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // Used both to put a case's value in place and to bring back the old one; an absent value
    // removes the variable.
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    const auto old_xdg = saved("XDG_DATA_HOME");
    const auto old_home = saved("HOME");
    const fs::path base = fs::temp_directory_path();
    const std::string xdg = (base / "xdg").string();
    const std::string home = (base / "home").string();

    struct Case {
        // Three states: a path is used, while an empty string and an absent variable both fall
        // back to HOME.
        std::optional<std::string> xdg;
        fs::path want;
    };
    const Case cases[] = {
        {xdg, base / "xdg" / "tamburo"},
        {std::string(), base / "home" / ".local" / "share" / "tamburo"},
        {std::nullopt, base / "home" / ".local" / "share" / "tamburo"},
    };
    setenv("HOME", home.c_str(), 1);
    for (const Case& c : cases) {
        restore("XDG_DATA_HOME", c.xdg);
        // EXPECT and not ASSERT: an early return would skip the lines below and leave the changed
        // variables to the tests that follow in this process.
        EXPECT_EQ(ProgressStore::default_dir(), c.want) << (c.xdg ? "'" + *c.xdg + "'" : "unset");
    }
    restore("XDG_DATA_HOME", old_xdg);
    restore("HOME", old_home);
}

}  // namespace
}  // namespace tamburo
