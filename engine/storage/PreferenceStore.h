#pragma once
// The preference store: string values under string keys, kept in one SQLite file. A write is in
// the file when the call returns, where a crash or a kill of the game cannot take it, and on the
// disk itself (safe from a power cut) a moment later, without the caller waiting for the disk.
// A crash or a power cut at any moment leaves each key with its old or its new value, never a
// broken one.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/StorageError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class DiskSync;

class PreferenceStore {
public:
    // How long a call waits for another process's lock before it fails: short, so a frame never
    // stalls on a busy store; a write that fails is kept and tried again (save, retryPending).
    static constexpr int kBusyTimeoutMs = 5;

    enum class Access { ReadWrite, ReadOnly };

    // Opens the store in file, creating the file and its folder if missing, and checks its
    // integrity. Throws StorageError naming the file when it cannot be opened or is not a sound
    // store (then StorageError::damaged() is true).
    //
    // ReadOnly opens an existing store as it is, creates nothing and changes nothing (no journal
    // mode switch, no table), for readers such as `--print-save`.
    explicit PreferenceStore(const std::filesystem::path& file, Access access = Access::ReadWrite);

    // The same, but a damaged file is moved aside next to itself (with its journal files) and a
    // fresh store is opened in its place; nothing is deleted. When that happens, movedTo receives
    // the new name of the damaged file and why receives the reason. Other failures still throw.
    [[nodiscard]] static PreferenceStore openOrSetAside(const std::filesystem::path& file,
                                                        std::filesystem::path* movedTo,
                                                        std::string* why);
    ~PreferenceStore();
    PreferenceStore(PreferenceStore&&) noexcept;
    PreferenceStore& operator=(PreferenceStore&&) noexcept;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Reads and writes throw StorageError (naming the file and the key) when SQLite fails.
    [[nodiscard]] bool has(std::string_view key);
    [[nodiscard]] std::optional<std::string> getString(std::string_view key);
    void setString(std::string_view key, std::string_view value);

    // Writes value under key now if the store can be written, else keeps it in memory to be
    // written by retryPending (the store locked by another process, the disk full, a file size
    // limit). Returns false, with the reason in why, when the value was kept. While a value is
    // kept, getString reads it back and a later save or setString of the key replaces it.
    bool save(std::string_view key, std::string_view value, std::string* why = nullptr);
    // Writes every kept value; true when none is left (why: the last failure).
    bool retryPending(std::string* why = nullptr);
    [[nodiscard]] bool hasPending() const { return !pending_.empty(); }
    [[nodiscard]] bool isPending(std::string_view key) const;
    [[nodiscard]] std::vector<std::string> pendingKeys() const;
    void remove(std::string_view key);
    [[nodiscard]] std::vector<std::string> keys();  // sorted

    const std::filesystem::path& file() const { return file_; }

private:
    struct Statements;
    [[noreturn]] void fail(std::string_view what, std::string_view key) const;
    void checkIntegrity();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::unique_ptr<DiskSync> sync_;  // the log's data to the disk, after each write
    std::map<std::string, std::string, std::less<>> pending_;
};

// The folder for an application's data: $XDG_DATA_HOME/<appName> when that variable holds an
// absolute path, else $HOME/.local/share/<appName>. Throws StorageError when neither is set.
std::filesystem::path defaultDataDir(std::string_view appName);

}  // namespace engine
