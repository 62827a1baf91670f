/*
 * Raw bytes and SQL scripts go straight to a path, while the player's keys go through a
 * ProgressStore the caller supplies. The two SQLite helpers share no connection: each opens its
 * own for a single call.
 */
#include "support/store_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <random>

#include "engine/store/store.h"

namespace tamburo::test {

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(n, '\0');
    // Keeps the low 8 bits of one draw per byte; the standard fixes mt19937's sequence for a given
    // seed.
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

void run_sql(const std::filesystem::path& file, const std::string& script) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &err);
    // Copied before sqlite3_free releases the text; the assertion on rc waits until the connection
    // is closed, because a failed ASSERT returns at once.
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::string integrity_check(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        // Reads just the first row, copied into result before finalize invalidates it.
        result = st && sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                                                      : std::string("error: ") + sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    // Outside the if because a failed open can still leave a handle to close; closing null does
    // nothing.
    sqlite3_close(db);
    return result;
}

void returning_player(ProgressStore& store, int lives, int burgers) {
    store.set_int("PlayGame", 1);
    store.set_int("life", lives);
    store.set_int("myBurger", burgers);
    store.set_float("videoReward", 0.0f);
    store.set_float("musicVolume", 1.0f);
    store.set_int("language", 0);
}

}  // namespace tamburo::test
