#pragma once
// Saved-progress store: 32-bit integers, 32-bit floats and strings under
// case-sensitive string keys, kept in a SQLite database ("progress.db").
//  - Reads come from an in-memory copy; an absent key reads 0, 0.0f or "".
//  - Every write is committed to the file before it returns; writes made while
//    a Batch lives are committed together when it ends, all or none.
//  - Nothing is deleted but by clear(), which forgets everything at once.
//  - One store owns a data folder at a time (a lock on "progress.lock", held
//    while the store lives, let go by the system if the process dies). A
//    second one, in this process or another copy of the game, reads what the
//    owner has saved so far and saves nothing (Saving::in_use); it never
//    moves, repairs or creates a file there.
//  - A file that can be read but not written (a read-only folder, a full disk)
//    still gives its values; the session plays on with them in memory. One
//    error line says when saving starts to fail, and `on_saving` is told; a
//    failing disk is tried again at every write, and the line comes again only
//    after a write has worked in between. What did not reach the file goes
//    with the next write that does; a store closed with values still unsaved
//    tries once more and names them in one line if that fails too.
//  - The write-ahead log is kept small (a few pages between checkpoints, cut
//    back after a failed write), so that it is not what fills a small disk.
//  - The save is a regular file: a link, a pipe, a device or a folder in its
//    place (or in place of its companions) is moved aside, never followed.
//  - A damaged or foreign file is renamed aside (suffix starting ".damaged"),
//    one error line is logged, and the store starts empty as on a fresh install;
//    a file whose only fault is a few flipped bytes in its table's definition
//    gives its rows to the new file. A file of zero bytes (one that another
//    store has only just created) is a fresh install, not damage.
//    Values of an unexpected kind under a key are skipped with one log line.
//  - A save file deleted or replaced under a running store is said once
//    (Saving::gone); nothing more is written into the deleted file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace tamburo {

class ProgressStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    // Whether what the game sets reaches the file.
    enum class Saving {
        saved,      // every write so far is in the file (or the store lives in memory only)
        read_only,  // the file or its folder cannot be written: nothing is saved this session
        failing,    // the last write did not reach the file (a full disk, say); the next one tries again
        in_use,     // another store (another copy of the game) owns the data folder: nothing is saved
        gone,       // the save file was deleted or replaced while the store had it: nothing more is saved
    };

    // Writes made while a Batch lives are one transaction: they reach the file
    // together when the outermost Batch ends, or none of them does. Reads see
    // them at once. Batches nest; only the outermost commits.
    class Batch {
    public:
        explicit Batch(ProgressStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ProgressStore& store_;
    };

    // Opens (or creates) <dir>/progress.db and takes the folder; creates dir if needed.
    // An empty dir keeps everything in memory (tests, benchmarks).
    explicit ProgressStore(const std::filesystem::path& dir);
    ~ProgressStore();
    // Closes the file now as the destructor does (one more try at what is
    // unsaved, the log folded into the file, the folder let go); the store
    // then keeps its values in memory only and tells no one of later writes.
    // For a process that ends without taking everything apart.
    void close();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    std::int32_t get_int(const std::string& key) const;
    float get_float(const std::string& key) const;
    std::string get_string(const std::string& key) const;
    bool has_key(const std::string& key) const;

    void set_int(const std::string& key, std::int32_t value);
    void set_float(const std::string& key, float value);
    void set_string(const std::string& key, const std::string& value);
    // Forgets every value, in memory and in the file, in one transaction: the
    // store is as on a fresh install (the options' "Reset progress"). Not
    // inside a Batch. A file that cannot be written keeps its values there, with
    // one error line, and the session goes on from nothing.
    void clear();
    // Writes are committed as they are made (in a Batch, when it ends); kept so
    // game code can say where it saves.
    void save() {}

    const std::map<std::string, Value>& values() const { return values_; }
    // Keys whose last value has not reached the file (saving failing or impossible).
    const std::vector<std::string>& unsaved() const { return unsaved_; }
    const std::filesystem::path& file() const { return file_; }

    // Called after every write that reached the file (the trace records them).
    std::function<void(const std::string& key, const Value& value)> on_write;

    Saving saving() const { return saving_; }
    // Called when saving changes: it starts failing, or works again.
    std::function<void(Saving)> on_saving;

    // The default data directory: $XDG_DATA_HOME/tamburo, else ~/.local/share/tamburo.
    static std::filesystem::path default_dir();

private:
    // The constructor's steps: the lock, what lies where the save should be,
    // reading (and perhaps moving aside) the file, opening it for writing.
    bool take_folder(const std::filesystem::path& dir);
    bool clear_odd_entries();
    void open_owned();
    void read_as_guest();
    void write(const std::string& key, Value value);
    // Commits the keys to the file in one transaction, or none of them.
    void commit(const std::vector<std::string>& keys);
    void set_saving(Saving s, const std::string& reason);
    // A stored value of another kind than asked for: logged once per key.
    void wrong_kind(const std::string& key, const char* asked) const;
    struct Db;
    std::unique_ptr<Db> db_;
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    Saving saving_ = Saving::saved;
    int batch_depth_ = 0;
    std::vector<std::string> batched_;  // keys written in the open batch, in order, once each
    std::vector<std::string> unsaved_;  // keys set in memory that the file does not hold yet, in order, once each
    int lock_fd_ = -1;                  // the folder's lock while this store owns it
    mutable std::set<std::string> wrong_kind_logged_;
};

}  // namespace tamburo
