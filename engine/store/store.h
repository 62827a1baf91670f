#pragma once
// Saved-progress store: 32-bit integers, 32-bit floats and strings under
// case-sensitive string keys, kept in a SQLite database ("progress.db").
//  - Reads come from an in-memory copy; an absent key reads 0, 0.0f or "".
//  - Every write is committed to the file before it returns.
//  - Nothing is ever deleted.
//  - A damaged or foreign file is renamed aside (suffix starting ".damaged"),
//    one error line is logged, and the store starts empty as on a fresh install.
//    Values of an unexpected kind under a key are skipped with one log line.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace tamburo {

class ProgressStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    // Opens (or creates) <dir>/progress.db; creates dir if needed.
    // An empty dir keeps everything in memory (tests, benchmarks).
    explicit ProgressStore(const std::filesystem::path& dir);
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    std::int32_t get_int(const std::string& key) const;
    float get_float(const std::string& key) const;
    std::string get_string(const std::string& key) const;
    bool has_key(const std::string& key) const;

    void set_int(const std::string& key, std::int32_t value);
    void set_float(const std::string& key, float value);
    void set_string(const std::string& key, const std::string& value);
    // Writes are already committed; kept so game code can say where it saves.
    void save() {}

    const std::map<std::string, Value>& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }

    // Called after every write (the trace records them).
    std::function<void(const std::string& key, const Value& value)> on_write;

    // The default data directory: $XDG_DATA_HOME/tamburo, else ~/.local/share/tamburo.
    static std::filesystem::path default_dir();

private:
    void write(const std::string& key, Value value);
    struct Db;
    std::unique_ptr<Db> db_;
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
};

}  // namespace tamburo
