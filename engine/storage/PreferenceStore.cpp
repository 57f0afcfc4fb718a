#include "engine/storage/PreferenceStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <system_error>
#include <utility>

#include "engine/storage/DiskSync.h"
#include "engine/storage/WriteBack.h"

namespace engine {

namespace {

// Resets a statement when a call is done with it, whichever way the call leaves.
struct Reset {
    sqlite3_stmt* statement;
    ~Reset() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

// Codes that mean the file itself is not a sound store, whatever is done again.
bool isDamage(int extendedCode) {
    const int primary = extendedCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ||
           extendedCode == SQLITE_IOERR_SHORT_READ;
}

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

// Whether a read-only connection can read the file (a WAL store needs its shared memory).
bool readable(sqlite3* db) {
    return db && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                              nullptr) == SQLITE_OK;
}

// A file path as the path of a "file:" URI.
std::string uriPath(const std::filesystem::path& file) {
    std::string out;
    for (const char c : std::filesystem::absolute(file).string()) {
        if (c == '?' || c == '#' || c == '%') {
            static const char* hex = "0123456789abcdef";
            out += '%';
            out += hex[(c >> 4) & 0xf];
            out += hex[c & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

struct PreferenceStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* keys = nullptr;
    ~Statements() {
        for (sqlite3_stmt* s : {get, set, remove, keys}) sqlite3_finalize(s);
    }
};

PreferenceStore::PreferenceStore(const std::filesystem::path& file, Access access)
    : file_(file), statements_(std::make_unique<Statements>()) {
    const bool readOnly = access == Access::ReadOnly;
    std::error_code error;
    if (!readOnly && file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        throw StorageError(file.string() + ": cannot create the folder " +
                           file.parent_path().string() + " (" + error.message() + ")");
    }
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK ||
        (readOnly && !readable(db_))) {
        // A WAL store in a folder this process cannot write has no shared-memory file to read
        // through; read it as an unchanging file instead (a closed game leaves no log behind).
        sqlite3_close(db_);
        db_ = nullptr;
        if (readOnly)
            sqlite3_open_v2(("file:" + uriPath(file) + "?immutable=1").c_str(), &db_,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (!readOnly || !readable(db_)) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StorageError(file.string() + ": cannot open the preference store (" + why + ")");
        }
    }
    sqlite3_extended_result_codes(db_, 1);
    try {
        // Another process (the game, `drill --print-save`) may hold the lock for a moment.
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // WAL: a commit appends to the log, so a kill mid-write leaves the last committed value.
        // synchronous=NORMAL: a commit does not wait for the disk (0.5-5 ms a save, in the
        // frame that asked for it); the log is in the file when setString returns, safe from a
        // crash of the game, and sync_ brings it to the disk a moment later, safe from a power
        // cut. A checkpoint still syncs (SQLite's own order, so a power cut never breaks the
        // file).
        const char* setup =
            "PRAGMA journal_mode=WAL;"
            "PRAGMA synchronous=NORMAL;"
            "CREATE TABLE IF NOT EXISTS preferences ("
            " key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;";
        if (!readOnly && sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("cannot set up the preference store", {});
        checkIntegrity();
        if (!readOnly) {
            std::filesystem::path log = file_;
            log += "-wal";
            sync_ = std::make_unique<DiskSync>(std::move(log));
        }
        auto prepare = [this](const char* sql, sqlite3_stmt** statement) {
            if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
                SQLITE_OK)
                fail("cannot prepare a statement", {});
        };
        prepare("SELECT value FROM preferences WHERE key = ?1", &statements_->get);
        prepare("SELECT key FROM preferences ORDER BY key", &statements_->keys);
        if (!readOnly) {
            prepare(
                "INSERT INTO preferences (key, value) VALUES (?1, ?2)"
                " ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                &statements_->set);
            prepare("DELETE FROM preferences WHERE key = ?1", &statements_->remove);
        }
    } catch (...) {
        statements_.reset();
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

PreferenceStore::~PreferenceStore() {
    sync_.reset();
    statements_.reset();
    if (db_) sqlite3_close(db_);
}

PreferenceStore::PreferenceStore(PreferenceStore&& other) noexcept
    : file_(std::move(other.file_)),
      db_(std::exchange(other.db_, nullptr)),
      statements_(std::move(other.statements_)),
      sync_(std::move(other.sync_)),
      pending_(std::move(other.pending_)) {}

PreferenceStore& PreferenceStore::operator=(PreferenceStore&& other) noexcept {
    if (this != &other) {
        sync_.reset();
        statements_.reset();
        if (db_) sqlite3_close(db_);
        file_ = std::move(other.file_);
        db_ = std::exchange(other.db_, nullptr);
        statements_ = std::move(other.statements_);
        sync_ = std::move(other.sync_);
        pending_ = std::move(other.pending_);
    }
    return *this;
}

void PreferenceStore::fail(std::string_view what, std::string_view key) const {
    std::string message = file_.string() + ": " + std::string(what);
    if (!key.empty()) message += " \"" + std::string(key) + "\"";
    message += std::string(" (") + (db_ ? sqlite3_errmsg(db_) : "store is closed") + ")";
    throw StorageError(message, db_ && isDamage(sqlite3_extended_errcode(db_)));
}

void PreferenceStore::checkIntegrity() {
    // The store is a few kilobytes: the quick check reads it whole in well under a millisecond
    // and finds pages that a cut-short or overwritten file leaves broken.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr) != SQLITE_OK)
        fail("cannot check the preference store", {});
    std::string verdict;
    const int step = sqlite3_step(check);
    if (step == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        verdict = text ? text : "";
    }
    sqlite3_finalize(check);
    if (step != SQLITE_ROW) fail("cannot check the preference store", {});
    if (verdict != "ok")
        throw StorageError(file_.string() + ": the preference store is damaged (" + verdict + ")",
                           true);
}

PreferenceStore PreferenceStore::openOrSetAside(const std::filesystem::path& file,
                                                std::filesystem::path* movedTo, std::string* why) {
    try {
        return PreferenceStore(file);
    } catch (const StorageError& e) {
        if (!e.damaged()) throw;
        // The first free name, so an older damaged copy is never replaced.
        std::filesystem::path aside;
        std::error_code error;
        for (int n = 1;; ++n) {
            aside = file;
            aside += n == 1 ? std::string(".damaged") : ".damaged." + std::to_string(n);
            if (!std::filesystem::exists(aside, error) && !error) break;
            if (error || n > 1000)
                throw StorageError(file.string() + ": the preference store is damaged (" +
                                   e.what() + ") and no free name was found to move it aside");
        }
        std::filesystem::rename(file, aside, error);
        if (error)
            throw StorageError(file.string() + ": the preference store is damaged (" + e.what() +
                               ") and cannot be moved aside (" + error.message() + ")");
        // The journal files belong to the damaged file: they move with it under SQLite's names.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path journal = file;
            journal += suffix;
            std::filesystem::path journalAside = aside;
            journalAside += suffix;
            if (std::filesystem::exists(journal, error))
                std::filesystem::rename(journal, journalAside, error);
        }
        if (movedTo) *movedTo = aside;
        if (why) *why = e.what();
        return PreferenceStore(file);
    }
}

bool PreferenceStore::has(std::string_view key) {
    return getString(key).has_value();
}

std::optional<std::string> PreferenceStore::getString(std::string_view key) {
    if (auto kept = pending_.find(key); kept != pending_.end()) return kept->second;
    if (!db_) fail("cannot read", key);
    sqlite3_stmt* s = statements_->get;
    Reset reset{s};
    bindText(s, 1, key);
    const int step = sqlite3_step(s);
    if (step == SQLITE_DONE) return std::nullopt;
    if (step != SQLITE_ROW) fail("cannot read", key);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    if (!db_ || !statements_->set) fail("cannot write", key);
    sqlite3_stmt* s = statements_->set;
    Reset reset{s};
    bindText(s, 1, key);
    bindText(s, 2, value);
    if (sqlite3_step(s) != SQLITE_DONE) fail("cannot write", key);
    if (auto kept = pending_.find(key); kept != pending_.end()) pending_.erase(kept);
    sync_->request();
    writeBack();
}

bool PreferenceStore::save(std::string_view key, std::string_view value, std::string* why) {
    try {
        setString(key, value);
        return true;
    } catch (const StorageError& e) {
        if (why) *why = e.what();
        if (auto kept = pending_.find(key); kept != pending_.end())
            kept->second = std::string(value);
        else
            pending_.emplace(std::string(key), std::string(value));
        return false;
    }
}

bool PreferenceStore::retryPending(std::string* why) {
    // A copy: each successful write takes its key out of the kept values.
    const auto kept = pending_;
    for (const auto& [key, value] : kept) {
        try {
            setString(key, value);
        } catch (const StorageError& e) {
            if (why) *why = e.what();
        }
    }
    return pending_.empty();
}

bool PreferenceStore::isPending(std::string_view key) const {
    return pending_.find(key) != pending_.end();
}

std::vector<std::string> PreferenceStore::pendingKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : pending_) keys.push_back(entry.first);
    return keys;
}

void PreferenceStore::remove(std::string_view key) {
    if (!db_ || !statements_->remove) fail("cannot remove", key);
    sqlite3_stmt* s = statements_->remove;
    Reset reset{s};
    bindText(s, 1, key);
    if (sqlite3_step(s) != SQLITE_DONE) fail("cannot remove", key);
    if (auto kept = pending_.find(key); kept != pending_.end()) pending_.erase(kept);
    sync_->request();
    writeBack();
}

std::vector<std::string> PreferenceStore::keys() {
    if (!db_) fail("cannot list the keys", {});
    sqlite3_stmt* s = statements_->keys;
    Reset reset{s};
    std::vector<std::string> result;
    int step;
    while ((step = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        result.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
    if (step != SQLITE_DONE) fail("cannot list the keys", {});
    return result;
}

std::filesystem::path defaultDataDir(std::string_view appName) {
    // Relative XDG paths are to be ignored, as the base-directory convention says.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / appName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / appName;
    throw StorageError("cannot find a data folder: neither XDG_DATA_HOME nor HOME is set");
}

}  // namespace engine
