#pragma once
// Continuations deferred to the main thread's next drain point (once per frame, near its end).

#include <functional>
#include <utility>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void post(std::function<void()> task) { tasks_.push_back(std::move(task)); }
    std::size_t pending() const { return tasks_.size(); }

    // Runs what was posted before the drain began; tasks posted meanwhile wait for the next one.
    template <class OnError>
    void drain(OnError&& onError) {
        std::vector<std::function<void()>> now;
        now.swap(tasks_);
        for (auto& t : now) {
            try {
                t();
            } catch (...) {
                onError(std::current_exception());
            }
        }
    }

private:
    std::vector<std::function<void()>> tasks_;
};

}  // namespace engine
