#pragma once
// The preference store: string values under string keys, kept in one SQLite file. A write is on
// disk when the call returns, and a crash at any moment leaves each key with its old or its new
// value, never a broken one.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/StorageError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
public:
    // Opens the store in file, creating the file and its folder if missing, and checks its
    // integrity. Throws StorageError naming the file when it cannot be opened or is not a sound
    // store (then StorageError::damaged() is true).
    explicit PreferenceStore(const std::filesystem::path& file);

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
};

// The folder for an application's data: $XDG_DATA_HOME/<appName> when that variable holds an
// absolute path, else $HOME/.local/share/<appName>. Throws StorageError when neither is set.
std::filesystem::path defaultDataDir(std::string_view appName);

}  // namespace engine
