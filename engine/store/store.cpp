#include "engine/store/store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace tamburo {

namespace {

// Kind numbers as they are stored in the file; also the variant indices.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;
constexpr int kKindString = 2;
static_assert(std::is_same_v<std::variant_alternative_t<kKindInt, ProgressStore::Value>, std::int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<kKindFloat, ProgressStore::Value>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kKindString, ProgressStore::Value>, std::string>);

// How long a write waits for another process (a second copy of the game,
// a save inspector) to let go of the file before giving up.
constexpr int kBusyTimeoutMs = 500;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY, kind INTEGER, value) WITHOUT ROWID";
// The table's definition as the file keeps it.
constexpr std::string_view kStoredTable =
    "CREATE TABLE progress(key TEXT PRIMARY KEY, kind INTEGER, value) WITHOUT ROWID";

// The write-ahead log between checkpoints, in pages, and what it is cut back
// to after one: a save is a few pages, and SQLite's default (a thousand pages)
// let the log grow twenty times the save's size, enough to fill a small disk.
constexpr int kCheckpointPages = 8;
constexpr int kWalBytesKept = 32 * 1024;

// Never follow a link in place of the save (a race with the checks below).
constexpr int kNoFollow = SQLITE_OPEN_NOFOLLOW;

// The folder's lock, beside the save.
constexpr const char* kLockFile = "progress.lock";
// A new save while it is being made, beside where it goes.
constexpr const char* kDraftSuffix = ".new";
constexpr const char* kUpsert =
    "INSERT INTO progress(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

std::string in_quotes(const std::string& key) { return "'" + key + "'"; }

// Statement that finalizes itself.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt() = default;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt(Stmt&& o) noexcept : s(o.s) { o.s = nullptr; }
    Stmt& operator=(Stmt&& o) noexcept {
        if (this != &o) {
            sqlite3_finalize(s);
            s = o.s;
            o.s = nullptr;
        }
        return *this;
    }
    ~Stmt() { sqlite3_finalize(s); }
};

std::string column_text(sqlite3_stmt* s, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, col)));
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Result codes that mean the bytes on disk are bad, as opposed to the file
// being locked, unreadable or the disk being full.
bool is_damage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

// What opening the file came to.
struct OpenResult {
    enum class Status { ok, damaged, failed, read_only } status = Status::ok;
    std::string reason;
    int code = SQLITE_OK;  // the SQLite result behind a failure, if any
};

OpenResult damaged(std::string reason) { return {OpenResult::Status::damaged, std::move(reason)}; }
OpenResult failed(std::string reason) { return {OpenResult::Status::failed, std::move(reason)}; }

// Whether a failure to open or write means the file or its folder cannot be
// written at all (a read-only mount, a folder without write permission).
bool is_read_only(sqlite3* db, int rc) {
    if ((rc & 0xff) == SQLITE_READONLY) return true;
    if ((rc & 0xff) != SQLITE_CANTOPEN && (rc & 0xff) != SQLITE_IOERR) return false;
    int err = db ? sqlite3_system_errno(db) : 0;
    return err == EROFS || err == EACCES || err == EPERM;
}

// Whether the file's folder lies on a disk mounted read-only (which holds for root too).
bool on_read_only_disk(const std::filesystem::path& file) {
    return access(file.parent_path().c_str(), W_OK) != 0 && errno == EROFS;
}

// "file:" URI of a path, for the query parameters only a URI can carry.
std::string file_uri(const std::filesystem::path& file) {
    std::string out = "file:";
    for (char c : file.string()) {
        if (c == '%' || c == '?' || c == '#') {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            out += hex[static_cast<unsigned char>(c) & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// Classifies a SQLite failure on an existing file.
OpenResult sqlite_failure(sqlite3* db, int rc, std::string_view doing) {
    std::string reason = std::string(doing) + ": " + sqlite3_errmsg(db);
    OpenResult result = is_damage(rc) ? damaged(std::move(reason)) : failed(std::move(reason));
    result.code = rc;
    return result;
}

// Runs a statement that returns nothing (or rows we do not care about).
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Reads one row of one text column (pragmas like journal_mode or quick_check).
int query_text(sqlite3* db, const char* sql, std::string& out) {
    Stmt st(db, sql);
    if (!st.s) return sqlite3_errcode(db);
    int rc = sqlite3_step(st.s);
    if (rc == SQLITE_ROW) {
        out = column_text(st.s, 0);
        return SQLITE_OK;
    }
    if (rc == SQLITE_DONE) {
        out.clear();
        return SQLITE_OK;
    }
    return rc;
}

// The progress table must be exactly the one we create: three columns, a text
// key as the only primary key, an integer kind and an untyped value.
bool progress_table_has_our_shape(sqlite3* db) {
    Stmt st(db, "PRAGMA table_info(progress)");
    if (!st.s) return false;
    struct Expect {
        const char* name;
        const char* type;
        int pk;
        bool seen;
    };
    Expect expect[] = {{"KEY", "TEXT", 1, false}, {"KIND", "INTEGER", 0, false}, {"VALUE", "", 0, false}};
    int columns = 0;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        ++columns;
        std::string name = upper(column_text(st.s, 1));
        std::string type = upper(column_text(st.s, 2));
        int pk = sqlite3_column_int(st.s, 5);
        bool matched = false;
        for (auto& e : expect) {
            if (name == e.name && type == e.type && pk == e.pk && !e.seen) {
                e.seen = matched = true;
                break;
            }
        }
        if (!matched) return false;
    }
    return rc == SQLITE_DONE && columns == 3;
}

// Turns one stored row into a value, or says why it cannot be read.
std::optional<ProgressStore::Value> read_value(sqlite3_stmt* s, std::string& why) {
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
        why = "kind is not a number";
        return std::nullopt;
    }
    sqlite3_int64 kind = sqlite3_column_int64(s, 1);
    int type = sqlite3_column_type(s, 2);
    switch (kind) {
        case kKindInt: {
            if (type != SQLITE_INTEGER) break;
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                why = "integer " + std::to_string(v) + " is out of range";
                return std::nullopt;
            }
            return ProgressStore::Value(static_cast<std::int32_t>(v));
        }
        case kKindFloat: {
            if (type != SQLITE_FLOAT) break;
            double v = sqlite3_column_double(s, 2);
            if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
                why = "number is out of float range";
                return std::nullopt;
            }
            return ProgressStore::Value(static_cast<float>(v));
        }
        case kKindString: {
            if (type != SQLITE_TEXT) break;
            return ProgressStore::Value(column_text(s, 2));
        }
        default:
            why = "unknown kind " + std::to_string(kind);
            return std::nullopt;
    }
    static const char* const type_names[] = {"", "an integer", "a real", "text", "a blob", "null"};
    why = "kind " + std::to_string(kind) + " holds " + type_names[type];
    return std::nullopt;
}

std::filesystem::path with_suffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

// What lies at `path` without following a link: "" for a regular file or
// nothing at all, else what it is ("a link", "a pipe", ...).
std::string odd_kind(const std::filesystem::path& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : std::string("unreadable: ") + std::strerror(errno);
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISLNK(st.st_mode)) return "a link";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file";
}

bool entry_exists(const std::filesystem::path& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// Companion files SQLite may keep next to the database.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Picks the first free "<file>.damaged", "<file>.damaged-2", ... name.
std::filesystem::path aside_name(const std::filesystem::path& file) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = with_suffix(file, n == 1 ? ".damaged" : ".damaged-" + std::to_string(n));
        bool taken = entry_exists(candidate);
        for (const char* c : kCompanions) taken = taken || entry_exists(with_suffix(candidate, c));
        if (!taken) return candidate;
    }
}

// Moves the damaged file and its companions aside (links as links, never
// what they point to). Returns an empty string on success, otherwise what went wrong.
std::string move_aside(const std::filesystem::path& file, const std::filesystem::path& aside) {
    std::error_code ec;
    if (entry_exists(file)) std::filesystem::rename(file, aside, ec);
    if (ec) return ec.message();
    for (const char* c : kCompanions) {
        std::filesystem::path from = with_suffix(file, c);
        if (!entry_exists(from)) continue;
        std::filesystem::rename(from, with_suffix(aside, c), ec);
        if (ec) return "moving " + from.filename().string() + ": " + ec.message();
    }
    return {};
}

// The file as the system knows it (device and inode), to notice it being
// deleted or replaced under an open store; nullopt when there is none.
std::optional<std::pair<dev_t, ino_t>> identity(const std::filesystem::path& file) {
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return std::make_pair(st.st_dev, st.st_ino);
}

// Whether a table definition is ours but for a few damaged bytes (a flipped bit).
bool near_our_table(const std::string& sql) {
    if (sql.size() != kStoredTable.size()) return false;
    int differ = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) differ += sql[i] != kStoredTable[i];
    return differ > 0 && differ <= 4;
}

}  // namespace

struct ProgressStore::Db {
    sqlite3* db = nullptr;
    Stmt begin, upsert, commit;
    std::optional<std::pair<dev_t, ino_t>> identity;  // of the file the writer opened

    ~Db() { close(); }

    void close() {
        begin = Stmt();
        upsert = Stmt();
        commit = Stmt();
        sqlite3_close(db);  // null is fine
        db = nullptr;
    }

    // Checks an existing file and loads every readable row into `values`; `fresh`
    // comes back true when there is nothing to read (no file, a blank database).
    // Bad rows are logged and skipped; anything worse is reported back.
    // `may_write` false: a guest's look, which must not even replay a journal.
    static OpenResult read(const std::filesystem::path& file, std::map<std::string, Value>& values, bool& fresh,
                           bool may_write = true) {
        std::error_code ec;
        fresh = !entry_exists(file);
        if (fresh) return {};
        // A zero-byte file is one that a store has just created and not yet
        // written: a fresh install. With a write-ahead log beside it that holds
        // something, though, SQLite would drop the log; that is a save whose
        // every value is in the log, to be moved aside whole.
        if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) == 0) {
            if (!has_pending_changes(file)) return {};
            return damaged("the file is empty but its write-ahead log is not");
        }
        // Look with a read-only connection first: closing a writable one may
        // checkpoint or truncate the WAL, and a damaged file should be moved
        // aside exactly as it was found. A hot rollback journal (a crash while
        // the file was first switched to WAL) needs a writer to replay it.
        OpenResult result = inspect(file.string(), SQLITE_OPEN_READONLY, values, fresh);
        if (may_write && result.status == OpenResult::Status::failed && (result.code & 0xff) == SQLITE_READONLY) {
            values.clear();
            result = inspect(file.string(), SQLITE_OPEN_READWRITE, values, fresh);
        }
        if (result.status == OpenResult::Status::failed && !has_pending_changes(file)) {
            // Reading a WAL-mode file needs its shared-memory companion, which
            // cannot be made on a read-only or full disk. With no WAL content and
            // no hot journal every value is in the file itself: read it as a
            // file that cannot change.
            values.clear();
            OpenResult plain =
                inspect(file_uri(file) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, values, fresh);
            if (plain.status != OpenResult::Status::failed) result = plain;
        }
        if (result.status != OpenResult::Status::ok) values.clear();
        return result;
    }

    // Whether a companion file holds changes that the file alone does not show.
    static bool has_pending_changes(const std::filesystem::path& file) {
        for (const char* suffix : {"-wal", "-journal"}) {
            std::error_code ec;
            auto companion = with_suffix(file, suffix);
            if (!std::filesystem::exists(companion, ec)) continue;
            auto size = std::filesystem::file_size(companion, ec);
            if (ec || size > 0) return true;
        }
        return false;
    }

    // Opens (and creates) the file for writing.
    OpenResult open_writer(const std::filesystem::path& file) {
        close();
        OpenResult result = try_open_writer(file);
        if (result.status != OpenResult::Status::ok) {
            if (result.status == OpenResult::Status::failed &&
                ((db && is_read_only(db, result.code)) || on_read_only_disk(file)))
                result.status = OpenResult::Status::read_only;
            close();
        }
        return result;
    }

    // A new save made whole under another name and then given its own: one
    // sync of the file and one of its folder, where SQLite making it in place
    // takes nine (a rollback journal to switch it to the write-ahead log, the
    // table through the log, a checkpoint to get its first page into the
    // file). Nothing is at stake until the draft has the save's name, so the
    // draft is written without a journal; a crash leaves no save (a fresh
    // install again, the draft replaced next time) or the whole new one.
    // False, with nothing changed, when it cannot be made so (a read-only or
    // full disk): making it in place then says why.
    static bool create_whole(const std::filesystem::path& file) {
        if (has_pending_changes(file)) return false;  // a log beside a zero-byte file is for SQLite to judge
        const std::filesystem::path draft = with_suffix(file, kDraftSuffix);
        unlink(draft.c_str());
        sqlite3* db = nullptr;
        bool ok = sqlite3_open_v2(draft.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kNoFollow,
                                  nullptr) == SQLITE_OK &&
                  exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF") == SQLITE_OK &&
                  exec(db, kCreateTable) == SQLITE_OK;
        ok = sqlite3_close(db) == SQLITE_OK && ok;
        // The header's two format bytes say "write-ahead log", as PRAGMA
        // journal_mode=WAL sets them; nothing else in the file depends on the mode.
        const int fd = ok ? open(draft.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
        const unsigned char wal_format[2] = {2, 2};
        ok = fd >= 0 && pwrite(fd, wal_format, 2, 18) == 2 && fdatasync(fd) == 0;
        if (fd >= 0) ok = ::close(fd) == 0 && ok;
        ok = ok && rename(draft.c_str(), file.c_str()) == 0;
        if (!ok) {
            unlink(draft.c_str());
            return false;
        }
        // The new name itself on disk.
        const int folder = open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            ::close(folder);
        }
        return true;
    }

    OpenResult try_open_writer(const std::filesystem::path& file) {
        bool created = !entry_exists(file) || std::filesystem::file_size(file) == 0;
        if (created && create_whole(file)) created = false;
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | kNoFollow, nullptr);
        if (rc != SQLITE_OK) {
            auto result = failed(std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : "out of memory"));
            result.code = rc;
            return result;
        }
        // SQLite quietly opens a file it may not write read-only.
        if (sqlite3_db_readonly(db, "main") == 1) return {OpenResult::Status::read_only, "the file is read-only"};
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        std::string mode;
        rc = query_text(db, "PRAGMA journal_mode=WAL", mode);
        if (rc != SQLITE_OK) return sqlite_failure(db, rc, "switching to WAL");
        if (upper(mode) != "WAL") return failed("the file cannot be put in WAL mode (got '" + mode + "')");
        rc = exec(db, "PRAGMA synchronous=FULL");
        if (rc != SQLITE_OK) return sqlite_failure(db, rc, "setting synchronous");
        rc = exec(db, ("PRAGMA wal_autocheckpoint=" + std::to_string(kCheckpointPages) +
                       "; PRAGMA journal_size_limit=" + std::to_string(kWalBytesKept))
                          .c_str());
        if (rc != SQLITE_OK) return sqlite_failure(db, rc, "bounding the write-ahead log");
        // A no-op on a file that has it; its shape was checked when it was read.
        rc = exec(db, kCreateTable);
        if (rc != SQLITE_OK) return sqlite_failure(db, rc, "creating the progress table");
        // A new file's first page goes into the file itself at once: until then
        // the file has zero bytes, and a crash would leave a log that SQLite drops.
        if (created) exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");

        begin = Stmt(db, "BEGIN IMMEDIATE");
        upsert = Stmt(db, kUpsert);
        commit = Stmt(db, "COMMIT");
        if (!begin.s || !upsert.s || !commit.s)
            return failed(std::string("preparing the write: ") + sqlite3_errmsg(db));
        return {};
    }

    // Checks an existing file and loads its values. `fresh` comes back true for
    // a blank database (a fresh install); other tables without ours mean the
    // file belongs to something else.
    static OpenResult inspect(const std::string& name, int flags, std::map<std::string, Value>& values, bool& fresh) {
        const std::filesystem::path file = name.rfind("file:", 0) == 0 ? name.substr(5, name.find('?') - 5) : name;
        struct Connection {
            sqlite3* db = nullptr;
            ~Connection() { sqlite3_close(db); }
        } c;
        int rc = sqlite3_open_v2(name.c_str(), &c.db, flags | kNoFollow, nullptr);
        if (rc != SQLITE_OK) {
            auto result = failed(std::string("cannot open: ") + (c.db ? sqlite3_errmsg(c.db) : "out of memory"));
            result.code = rc;
            return result;
        }
        sqlite3* db = c.db;
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);

        std::string check;
        rc = query_text(db, "PRAGMA quick_check", check);
        if (rc != SQLITE_OK) return sqlite_failure(db, rc, "checking the file");
        if (check != "ok") return damaged("quick_check: " + check);

        std::string objects, progress_tables;
        rc = query_text(db, "SELECT count(*) FROM sqlite_master", objects);
        if (rc == SQLITE_OK)
            rc = query_text(db,
                            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'progress' "
                            "COLLATE NOCASE",
                            progress_tables);
        if (rc != SQLITE_OK) return sqlite_failure(db, rc, "reading the schema");

        fresh = progress_tables == "0";
        if (fresh) return objects == "0" ? OpenResult{} : damaged("it holds other tables but no progress table");
        if (!progress_table_has_our_shape(db)) return damaged("the progress table has the wrong columns");
        rc = load(db, file, values);
        if (rc != SQLITE_OK) return sqlite_failure(db, rc, "reading the values");
        return {};
    }

    static int load(sqlite3* db, const std::filesystem::path& file, std::map<std::string, Value>& values) {
        Stmt st(db, "SELECT key, kind, value FROM progress");
        if (!st.s) return sqlite3_errcode(db);
        int rc;
        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
            std::string key = column_text(st.s, 0);
            if (sqlite3_column_type(st.s, 0) != SQLITE_TEXT) {
                Log::error("progress store: " + file.string() + ": skipping a row whose key " + in_quotes(key) +
                           " is not text");
                continue;
            }
            std::string why;
            if (auto value = read_value(st.s, why))
                values.insert_or_assign(std::move(key), std::move(*value));
            else
                Log::error("progress store: " + file.string() + ": skipping key " + in_quotes(key) + ": " + why);
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Every row gone in one committed transaction; false with what went wrong.
    bool erase_all(std::string& failure) {
        if (exec(db, "BEGIN IMMEDIATE; DELETE FROM progress; COMMIT") == SQLITE_OK) return true;
        failure = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
        return false;
    }

    // The values of `keys` in one committed transaction. False with what went
    // wrong in `failure` if they did not make it to disk; then none of them did.
    bool put_all(const std::vector<std::string>& keys, const std::map<std::string, Value>& values,
                 std::string& failure) {
        auto step = [&](sqlite3_stmt* s, const char* what) {
            int rc = sqlite3_step(s);
            if (rc != SQLITE_DONE && failure.empty()) failure = std::string(what) + ": " + sqlite3_errmsg(db);
            sqlite3_reset(s);
            return rc == SQLITE_DONE;
        };
        auto bound = [&](int rc) {
            if (rc != SQLITE_OK && failure.empty()) failure = std::string("binding: ") + sqlite3_errmsg(db);
            return rc == SQLITE_OK;
        };

        bool ok = step(begin.s, "starting the transaction");
        for (std::size_t k = 0; ok && k < keys.size(); ++k) {
            const std::string& key = keys[k];
            const Value& value = values.at(key);
            sqlite3_stmt* s = upsert.s;
            ok = bound(sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8)) &&
                 bound(sqlite3_bind_int(s, 2, static_cast<int>(value.index())));
            if (ok) {
                if (auto* i = std::get_if<std::int32_t>(&value))
                    ok = bound(sqlite3_bind_int(s, 3, *i));
                else if (auto* f = std::get_if<float>(&value))
                    ok = bound(sqlite3_bind_double(s, 3, static_cast<double>(*f)));
                else {
                    const auto& str = std::get<std::string>(value);
                    ok = bound(sqlite3_bind_text64(s, 3, str.data(), str.size(), SQLITE_STATIC, SQLITE_UTF8));
                }
            }
            ok = ok && step(s, "writing");
            sqlite3_clear_bindings(s);
        }
        ok = ok && step(commit.s, "committing");
        if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
        // What a failed write left in the log is given back to the disk.
        if (!ok) exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        return ok;
    }

    // The rows of a file whose only fault is a damaged table definition
    // (SQLite then refuses to read anything in it): a copy in memory gets our
    // definition back and is read as usual. False when it is not that kind of
    // damage. The file itself is not touched.
    static bool salvage(const std::filesystem::path& file, std::map<std::string, Value>& values) {
        if (has_pending_changes(file)) return false;  // the file alone is not the whole save
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            if (!in) return false;
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // A copy in memory cannot keep a write-ahead log: its header says "rollback journal" instead.
        if (bytes.size() < 100) return false;
        bytes[18] = bytes[19] = 1;
        auto in_memory = [](const std::string& image) -> sqlite3* {
            sqlite3* db = nullptr;
            if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
                sqlite3_close(db);
                return nullptr;
            }
            auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
            if (!buffer) {
                sqlite3_close(db);
                return nullptr;
            }
            std::memcpy(buffer, image.data(), image.size());
            if (sqlite3_deserialize(db, "main", buffer, static_cast<sqlite3_int64>(image.size()),
                                    static_cast<sqlite3_int64>(image.size()),
                                    SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) != SQLITE_OK) {
                sqlite3_close(db);
                return nullptr;
            }
            return db;
        };
        struct Closer {
            sqlite3* db;
            ~Closer() { sqlite3_close(db); }
        };
        Closer first{in_memory(bytes)};
        if (!first.db) return false;
        // Reads the schema table without parsing it.
        if (exec(first.db, "PRAGMA writable_schema=ON") != SQLITE_OK) return false;
        std::string tables, sql;
        if (query_text(first.db, "SELECT count(*) FROM sqlite_master", tables) != SQLITE_OK || tables != "1" ||
            query_text(first.db, "SELECT sql FROM sqlite_master WHERE type = 'table'", sql) != SQLITE_OK ||
            !near_our_table(sql))
            return false;
        Stmt fix(first.db, "UPDATE sqlite_master SET sql = ?1, name = 'progress', tbl_name = 'progress'");
        if (!fix.s) return false;
        sqlite3_bind_text(fix.s, 1, kStoredTable.data(), static_cast<int>(kStoredTable.size()), SQLITE_STATIC);
        if (sqlite3_step(fix.s) != SQLITE_DONE) return false;
        // A second connection parses the mended definition afresh.
        sqlite3_int64 size = 0;
        unsigned char* mended = sqlite3_serialize(first.db, "main", &size, 0);
        if (!mended) return false;
        std::string image(reinterpret_cast<const char*>(mended), static_cast<std::size_t>(size));
        sqlite3_free(mended);
        Closer second{in_memory(image)};
        if (!second.db) return false;
        std::string check;
        if (query_text(second.db, "PRAGMA quick_check", check) != SQLITE_OK || check != "ok") return false;
        if (!progress_table_has_our_shape(second.db)) return false;
        return load(second.db, file, values) == SQLITE_OK;
    }
};

ProgressStore::ProgressStore(const std::filesystem::path& dir) {
    if (dir.empty()) return;  // memory only

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    file_ = dir / "progress.db";
    db_ = std::make_unique<Db>();
    if (ec) {
        set_saving(Saving::read_only, "cannot create " + dir.string() + ": " + ec.message());
        return;
    }
    if (!take_folder(dir)) {
        read_as_guest();
        return;
    }
    if (!clear_odd_entries()) return;
    open_owned();
}

bool ProgressStore::take_folder(const std::filesystem::path& dir) {
    const std::filesystem::path lock = dir / kLockFile;
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        struct stat st {};
        if (fd >= 0 && fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
            ::close(fd);
            fd = -1;
            errno = ELOOP;
        }
        if (fd < 0) {
            if (errno == ELOOP && attempt == 0) {
                // Something else in the lock's place (a link, say): out of the way, as for the save.
                std::filesystem::path aside = with_suffix(lock, ".damaged");
                std::error_code ec;
                std::filesystem::rename(lock, aside, ec);
                if (!ec) continue;
            }
            // No lock can be had where nothing can be written: the file's own
            // checks find the folder read-only.
            return true;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lock_fd_ = fd;
            // Who holds it, for the message of a second copy. Written over the
            // last holder's number, then cut to its length: cutting a file to
            // nothing first makes the file system free its block and flush the
            // new one when the file closes, a fifth of a millisecond at every start.
            const std::string pid = std::to_string(getpid()) + "\n";
            if (pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size()) &&
                ftruncate(fd, static_cast<off_t>(pid.size())) != 0) {
                // The number is only for the message; the lock is what counts.
            }
            return true;
        }
        const int err = errno;
        std::string holder;
        char buffer[32] = {};
        const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
        ::close(fd);
        if (err != EWOULDBLOCK) return true;  // a file system without locks: as before there were any
        if (n > 0) holder = std::string(buffer, static_cast<std::size_t>(n));
        // The first line only: the owner writes its number over the last one's before cutting the file.
        holder = holder.substr(0, holder.find('\n'));
        while (!holder.empty() && holder.back() == ' ') holder.pop_back();
        Log::warning("progress store: " + dir.string() + " is in use by another copy of the game" +
                     (holder.empty() ? std::string() : " (process " + holder + ")") +
                     "; this one plays with what is saved there and saves nothing");
        return false;
    }
    return true;
}

void ProgressStore::read_as_guest() {
    // A guest only looks: whatever it finds, the owner deals with it.
    saving_ = Saving::in_use;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (!odd_kind(with_suffix(file_, suffix)).empty()) {
            if (on_saving) on_saving(saving_);
            return;
        }
    bool fresh = false;
    if (Db::read(file_, values_, fresh, /*may_write=*/false).status != OpenResult::Status::ok) values_.clear();
    if (on_saving) on_saving(saving_);
}

bool ProgressStore::clear_odd_entries() {
    std::string found;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::filesystem::path entry = with_suffix(file_, suffix);
        const std::string kind = odd_kind(entry);
        if (!kind.empty()) found += (found.empty() ? "" : ", ") + entry.filename().string() + " is " + kind;
    }
    if (found.empty()) return true;
    // Whatever a link points to stays where it is: the save lives in this folder only.
    auto aside = aside_name(file_);
    std::string problem;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::filesystem::path entry = with_suffix(file_, suffix);
        if (odd_kind(entry).empty()) continue;
        std::error_code ec;
        std::filesystem::rename(entry, with_suffix(aside, suffix), ec);
        if (ec && problem.empty()) problem = ec.message();
    }
    if (!problem.empty()) {
        set_saving(Saving::read_only,
                   "the save is not a regular file (" + found + ") and could not be moved aside (" + problem + ")");
        return false;
    }
    const bool save_itself = found.rfind(file_.filename().string() + " is", 0) == 0;
    Log::error("progress store: " + file_.string() + ": the save is not a regular file (" + found + "); moved " +
               (save_itself ? "it to " + aside.filename().string() + " and starting fresh"
                            : "that aside (" + aside.filename().string() + "...)"));
    return true;
}

void ProgressStore::open_owned() {
    bool fresh = false;
    OpenResult result = Db::read(file_, values_, fresh);
    if (result.status == OpenResult::Status::damaged) {
        values_.clear();
        const bool salvaged = Db::salvage(file_, values_);
        if (!salvaged) values_.clear();
        auto aside = aside_name(file_);
        std::string problem = move_aside(file_, aside);
        if (!problem.empty()) {
            // Starting fresh on top of it would destroy whatever can still be saved from it.
            values_.clear();
            set_saving(Saving::read_only,
                       "the file is damaged (" + result.reason + ") and could not be moved aside (" + problem + ")");
            return;
        }
        if (salvaged) {
            Log::error("progress store: " + file_.string() + " is damaged (" + result.reason + ") but its " +
                       std::to_string(values_.size()) + " keys could be read; moved it to " +
                       aside.filename().string() + " and saving them in a new file");
            for (const auto& [key, value] : values_) unsaved_.push_back(key);
        } else {
            Log::error("progress store: " + file_.string() + " is damaged (" + result.reason + "); moved it to " +
                       aside.filename().string() + " and starting fresh");
        }
        result = {};
    }
    if (result.status != OpenResult::Status::ok) {
        // A save that is there but cannot be read must not be overwritten by a fresh game.
        values_.clear();
        set_saving(Saving::read_only, "the saved progress cannot be read (" + result.reason + ")");
        return;
    }

    result = db_->open_writer(file_);
    if (result.status == OpenResult::Status::read_only)
        set_saving(Saving::read_only, "the saved progress can be read but not written (" + result.reason + ")");
    else if (result.status != OpenResult::Status::ok)
        set_saving(Saving::failing, "cannot open the file for writing (" + result.reason + ")");
    else
        db_->identity = identity(file_);
    // What was read from a damaged file goes into the new one now.
    if (!unsaved_.empty() && saving_ == Saving::saved) commit({});
}

ProgressStore::~ProgressStore() { close(); }

void ProgressStore::close() {
    // Whoever listened may be gone already (the engine's messages are freed before its store).
    on_write = nullptr;
    on_saving = nullptr;
    if (db_ && saving_ == Saving::failing && !unsaved_.empty()) {
        // The disk may have room again by now.
        commit({});
        if (!unsaved_.empty()) {
            std::string names;
            for (const auto& k : unsaved_) names += (names.empty() ? "" : ", ") + in_quotes(k);
            Log::error("progress store: " + file_.string() + ": closing with " + std::to_string(unsaved_.size()) +
                       (unsaved_.size() == 1 ? " key" : " keys") + " not saved: " + names);
        }
    }
    db_.reset();  // the connection closes (and folds the log into the file) before the lock is let go
    if (lock_fd_ >= 0) ::close(lock_fd_);
    lock_fd_ = -1;
    file_.clear();  // memory only from here on
}

ProgressStore::Batch::Batch(ProgressStore& store) : store_(store) { ++store_.batch_depth_; }

ProgressStore::Batch::~Batch() {
    if (--store_.batch_depth_ > 0) return;
    std::vector<std::string> keys = std::move(store_.batched_);
    store_.batched_.clear();
    if (!keys.empty()) store_.commit(keys);
}

void ProgressStore::set_saving(Saving s, const std::string& reason) {
    if (s == saving_) return;
    Saving was = saving_;
    saving_ = s;
    const std::string where = "progress store: " + file_.string() + ": ";
    if (s == Saving::read_only)
        Log::error(where + reason + "; playing on with what was read, progress will not be saved this session");
    else if (s == Saving::failing)
        Log::error(where + reason + "; progress is kept for this session and saving is tried again at every write");
    else if (s == Saving::gone)
        Log::error(where + reason + "; progress from here on is kept for this session only");
    else if (was == Saving::failing)
        Log::info(where + "saving works again");
    if (on_saving) on_saving(s);
}

void ProgressStore::wrong_kind(const std::string& key, const char* asked) const {
    if (!wrong_kind_logged_.insert(key).second) return;
    Log::warning("progress store: key " + in_quotes(key) + " holds another kind of value than " + asked +
                 "; reading the default");
}

std::int32_t ProgressStore::get_int(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    auto* v = std::get_if<std::int32_t>(&it->second);
    if (!v) wrong_kind(key, "an integer");
    return v ? *v : 0;
}

float ProgressStore::get_float(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    auto* v = std::get_if<float>(&it->second);
    if (!v) wrong_kind(key, "a float");
    return v ? *v : 0.0f;
}

std::string ProgressStore::get_string(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    auto* v = std::get_if<std::string>(&it->second);
    if (!v) wrong_kind(key, "a string");
    return v ? *v : std::string();
}

bool ProgressStore::has_key(const std::string& key) const { return values_.count(key) != 0; }

void ProgressStore::set_int(const std::string& key, std::int32_t value) { write(key, value); }

void ProgressStore::set_float(const std::string& key, float value) {
    // SQLite keeps NaN as NULL, which would read back as a damaged row.
    if (std::isnan(value)) {
        Log::error("progress store: refusing to save NaN under key " + in_quotes(key));
        return;
    }
    write(key, value);
}

void ProgressStore::set_string(const std::string& key, const std::string& value) { write(key, value); }

void ProgressStore::write(const std::string& key, Value value) {
    // The in-memory copy takes the value even if the disk refuses it, so the
    // rest of the session sees what the game set; only the file lags behind.
    values_[key] = std::move(value);
    wrong_kind_logged_.erase(key);
    if (batch_depth_ > 0) {
        if (std::find(batched_.begin(), batched_.end(), key) == batched_.end()) batched_.push_back(key);
        return;
    }
    commit({key});
}

void ProgressStore::commit(const std::vector<std::string>& keys) {
    if (file_.empty()) {
        if (on_write)
            for (const auto& k : keys) on_write(k, values_.at(k));
        return;
    }
    // The keys of this write, then those that earlier writes could not save.
    std::vector<std::string> all = keys;
    for (const auto& k : unsaved_)
        if (std::find(all.begin(), all.end(), k) == all.end()) all.push_back(k);
    auto keep_unsaved = [&] { unsaved_ = all; };
    if (saving_ == Saving::read_only || saving_ == Saving::in_use || saving_ == Saving::gone) return keep_unsaved();
    if (!db_->db) {
        OpenResult result = db_->open_writer(file_);
        if (result.status == OpenResult::Status::read_only) {
            keep_unsaved();
            return set_saving(Saving::read_only, "the file cannot be written (" + result.reason + ")");
        }
        if (result.status != OpenResult::Status::ok) {
            keep_unsaved();
            return set_saving(Saving::failing, "cannot open the file for writing (" + result.reason + ")");
        }
        db_->identity = identity(file_);
    }
    if (db_->identity && identity(file_) != db_->identity) {
        // Writing on would only fill a file that no one can open again.
        keep_unsaved();
        db_->close();
        return set_saving(Saving::gone, "the save file (or its folder) was deleted or replaced while the game ran");
    }
    if (all.empty()) return;
    std::string failure;
    if (!db_->put_all(all, values_, failure)) {
        keep_unsaved();
        std::string names;
        for (const auto& k : keys.empty() ? all : keys) names += (names.empty() ? "" : ", ") + in_quotes(k);
        return set_saving(Saving::failing, std::string("could not save key") +
                                               ((keys.empty() ? all : keys).size() > 1 ? "s " : " ") + names + ": " +
                                               failure);
    }
    const std::size_t caught_up = all.size() - keys.size();
    unsaved_.clear();
    if (saving_ == Saving::failing && caught_up > 0)
        Log::info("progress store: " + file_.string() + ": " + std::to_string(caught_up) +
                  (caught_up == 1 ? " key" : " keys") + " that had not been saved are saved now");
    set_saving(Saving::saved, "");
    if (on_write)
        for (const auto& k : all) on_write(k, values_.at(k));
}

void ProgressStore::clear() {
    TAMBURO_ASSERT(batch_depth_ == 0, "the store is cleared outside a batch");
    values_.clear();
    wrong_kind_logged_.clear();
    unsaved_.clear();
    if (file_.empty() || saving_ == Saving::read_only || saving_ == Saving::in_use || saving_ == Saving::gone) return;
    if (!db_->db) {
        if (db_->open_writer(file_).status != OpenResult::Status::ok) {
            set_saving(Saving::failing, "cannot open the file for writing to clear it");
            return;
        }
        db_->identity = identity(file_);
    }
    std::string failure;
    if (!db_->erase_all(failure)) {
        set_saving(Saving::failing, "could not clear the saved progress: " + failure);
        return;
    }
    set_saving(Saving::saved, "");
}

std::filesystem::path ProgressStore::default_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "tamburo";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // No HOME at all (some service managers): fall back to the account's home.
        const passwd* pw = getpwuid(getuid());
        home = pw && pw->pw_dir ? pw->pw_dir : ".";
    }
    return std::filesystem::path(home) / ".local" / "share" / "tamburo";
}

}  // namespace tamburo
