#pragma once
// One writer per data folder: a game claims its folder for the whole run, and a second game on
// the same folder is refused before it touches anything. Readers that change nothing (printing
// the record, the bot's copy of it) do not claim the folder.
//
// On the desktop the claim is an advisory lock (flock) on a lock file in the folder: the system
// drops it when the process ends, however it ends, so a stale lock of a dead process never
// blocks. Another platform (the browser's tabs) plugs in its own claim with setDataFolderLocker.

#include <filesystem>
#include <memory>

#include "engine/storage/StorageError.h"

namespace engine {

// Held for as long as the folder is claimed; destroying it releases the claim.
class DataFolderLock {
public:
    virtual ~DataFolderLock() = default;
};

// The folder is in use by another running game.
class DataFolderInUse : public StorageError {
public:
    using StorageError::StorageError;
};

// Claims folder (created if missing). Throws DataFolderInUse when another process holds it, and
// StorageError when the lock file cannot be made.
using DataFolderLocker = std::unique_ptr<DataFolderLock> (*)(const std::filesystem::path& folder);

[[nodiscard]] std::unique_ptr<DataFolderLock> claimDataFolder(const std::filesystem::path& folder);
// Replaces the platform's claim (nullptr restores the default one).
void setDataFolderLocker(DataFolderLocker locker);

// The lock file's name inside the folder.
inline constexpr const char* kDataFolderLockName = "drill.lock";

}  // namespace engine
