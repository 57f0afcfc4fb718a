#include "engine/storage/DiskSync.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>
#include <utility>

#include "engine/core/Threads.h"

namespace engine {

DiskSync::DiskSync(std::filesystem::path file) : file_(std::move(file)) {
    if (!kHasThreads) return;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: request() syncs at once.
    }
}

DiskSync::~DiskSync() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void DiskSync::request() {
    if (!thread_.joinable()) {
        syncNow();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        ++requested_;
    }
    changed_.notify_all();
}

void DiskSync::wait() {
    std::unique_lock lock(mutex_);
    const std::uint64_t upTo = requested_;
    changed_.wait(lock, [&] { return done_ >= upTo; });
}

void DiskSync::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || done_ != requested_; });
        if (done_ == requested_) return;  // stopping, with nothing left to bring down
        const std::uint64_t upTo = requested_;
        lock.unlock();
        syncNow();
        lock.lock();
        done_ = upTo;
        changed_.notify_all();
    }
}

void DiskSync::syncNow() const {
    // Opened for each sync: the writer may replace the file between two of them. A sync that
    // fails leaves the data where a crash of the process cannot take it; the next write
    // requests another.
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fdatasync(fd);
    ::close(fd);
}

}  // namespace engine
