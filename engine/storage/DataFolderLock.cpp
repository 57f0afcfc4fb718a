#include "engine/storage/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#define DRILL_HAS_FLOCK 1
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {

#ifdef DRILL_HAS_FLOCK
class FlockLock : public DataFolderLock {
public:
    explicit FlockLock(int fd) : fd_(fd) {}
    ~FlockLock() override { ::close(fd_); }  // closing the file drops the lock
    FlockLock(const FlockLock&) = delete;
    FlockLock& operator=(const FlockLock&) = delete;

private:
    int fd_;
};

#else
// Where the platform has no file lock, every claim succeeds.
class NoLock : public DataFolderLock {};

#endif

#ifdef __EMSCRIPTEN__
// The browser's tabs share one origin's storage: the page claims it for one tab (a Web Lock,
// web/drill.html) before the game starts; a page without that claim (Node) has no tabs.
// (JavaScript: clang-format would break its operators.)
// clang-format off
EM_JS(int, otherTabHoldsTheGame, (), {
    return typeof Module != "undefined" && Module["drillTabLock"] && Module["drillTabLock"]() == "refused";
});
// clang-format on
#endif

std::unique_ptr<DataFolderLock> claimWithFileLock(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw StorageError(folder.string() + ": cannot create the data folder (" + error.message() +
                           ")");
#ifdef DRILL_HAS_FLOCK
    const std::filesystem::path file = folder / kDataFolderLockName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw StorageError(file.string() + ": cannot open the lock file (" + std::strerror(errno) +
                           ")");
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK)
            throw DataFolderInUse(folder.string() +
                                  ": the data folder is in use by another running game; close "
                                  "it or give this one another --data-dir");
        throw StorageError(file.string() + ": cannot lock the data folder (" + std::strerror(why) +
                           ")");
    }
    return std::make_unique<FlockLock>(fd);
#else
#ifdef __EMSCRIPTEN__
    if (otherTabHoldsTheGame())
        throw DataFolderInUse(folder.string() +
                              ": the game is already open in another tab of this browser");
#endif
    return std::make_unique<NoLock>();
#endif
}

DataFolderLocker& locker() {
    static DataFolderLocker current = &claimWithFileLock;
    return current;
}

}  // namespace

std::unique_ptr<DataFolderLock> claimDataFolder(const std::filesystem::path& folder) {
    return locker()(folder);
}

void setDataFolderLocker(DataFolderLocker replacement) {
    locker() = replacement ? replacement : &claimWithFileLock;
}

}  // namespace engine
