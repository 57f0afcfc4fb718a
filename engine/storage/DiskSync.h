#pragma once
// Brings what was written to a file down to the disk itself (fdatasync), on a thread of its
// own, so that the writer does not wait for the disk. What a process has written to a file is
// safe from a crash or a kill of that process at once; the sync makes it safe from a power cut
// or a crash of the system too, a moment later. Requests that come while a sync runs are
// answered by one more sync after it. Where the build has no threads (the browser), request()
// syncs at once.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

namespace engine {

class DiskSync {
public:
    explicit DiskSync(std::filesystem::path file);
    ~DiskSync();  // brings the last request to the disk first
    DiskSync(const DiskSync&) = delete;
    DiskSync& operator=(const DiskSync&) = delete;

    // Syncs the file soon, with everything written to it before the call. A file that does
    // not exist has nothing to bring down.
    void request();
    // Returns once every request made so far is done.
    void wait();

private:
    void run();
    void syncNow() const;

    std::filesystem::path file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t requested_ = 0;
    std::uint64_t done_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
