/*
 * Runs one callable on a thread or, failing that, inside the constructor, with run() as the common
 * path that keeps the exception and timing for later.
 */
#include "engine/core/BackgroundTask.h"

#include <chrono>
#include <utility>

#include "engine/core/Threads.h"

namespace engine {

BackgroundTask::BackgroundTask(std::function<void()> work) : work_(std::move(work)) {
    if (kHasThreads) {
        try {
            // Started in the constructor body, when the members run() writes are already
            // initialised.
            thread_ = std::thread([this] { run(); });
            return;
        } catch (const std::system_error&) {
            // No thread to be had: the work runs here instead.
        }
    }
    run();
}

BackgroundTask::~BackgroundTask() {
    if (thread_.joinable()) thread_.join();
}

void BackgroundTask::run() {
    const auto start = std::chrono::steady_clock::now();
    try {
        work_();
    } catch (...) {
        failure_ = std::current_exception();
    }
    workMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Stored last with release order, so a thread that sees finished() return true also sees
    // failure_, workMs_ and the work's results.
    finished_.store(true, std::memory_order_release);
}

void BackgroundTask::wait() {
    if (thread_.joinable()) thread_.join();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace engine
