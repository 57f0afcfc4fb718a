#pragma once
// Work that can run beside the main thread while it does something else (the start-up's
// pictures while the window opens), waited for where its result is needed. Where the build
// has no threads (the browser) the work runs at once, inside the constructor, so the result
// is the same and only the overlap is lost. The work must not touch what the main thread uses
// meanwhile; an exception it throws is thrown again by wait().
//
//   std::vector<Pixels> icons;
//   engine::BackgroundTask painting([&] { icons = paintIcons(); });
//   openWindow();
//   painting.wait();  // icons are ready

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace engine {

class BackgroundTask {
public:
    explicit BackgroundTask(std::function<void()> work);
    ~BackgroundTask();  // waits; an exception not collected by wait() is dropped
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Returns once the work is done; throws what the work threw (once).
    void wait();
    // Whether the work is done (wait() would not block): for a result taken up when ready.
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Milliseconds the work itself took.
    double workMs() const { return workMs_; }

private:
    void run();

    std::function<void()> work_;
    std::thread thread_;
    std::exception_ptr failure_;
    double workMs_ = 0.0;
    std::atomic<bool> finished_{false};
};

}  // namespace engine
