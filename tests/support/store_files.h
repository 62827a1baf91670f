#pragma once
// Saved-progress files made and checked by hand: damaged on purpose, written
// by a connection of the test's own, or checked with SQLite's integrity check.
#include <cstddef>
#include <filesystem>
#include <string>

namespace tamburo {
class ProgressStore;
}

namespace tamburo::test {

// Replaces the file's contents with `bytes`.
void write_bytes(const std::filesystem::path& file, const std::string& bytes);
// n bytes from a generator seeded with `seed`: the same bytes every run.
std::string random_bytes(std::size_t n, unsigned seed);
// Runs a fixed SQL script against the file; a failed script fails the test.
void run_sql(const std::filesystem::path& file, const std::string& script);
// What "PRAGMA integrity_check" says of the file ("ok" when it is sound).
std::string integrity_check(const std::filesystem::path& file);
// The keys of a player past the first start of the menu, with these lives and burgers.
void returning_player(ProgressStore& store, int lives, int burgers);

}  // namespace tamburo::test
