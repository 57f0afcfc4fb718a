#pragma once
// A plain multicast event: listeners run synchronously in the order they were added.
// Raising an event with no listener does nothing. Listeners may add or remove listeners
// while the event is being raised: those added are not called in that raise, those
// removed are not called if not reached yet.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    ListenerId add(Handler handler) {
        const ListenerId id = ++lastId_;
        listeners_.push_back({id, std::move(handler)});
        return id;
    }

    void remove(ListenerId id) {
        for (auto& l : listeners_) {
            if (l.id == id) l.handler = nullptr;
        }
        if (raising_ == 0) compact();
    }

    bool hasListeners() const {
        for (const auto& l : listeners_)
            if (l.handler) return true;
        return false;
    }

    void clear() {
        for (auto& l : listeners_) l.handler = nullptr;
        if (raising_ == 0) compact();
    }

    void raise(Args... args) {
        ++raising_;
        struct Guard {
            Event* e;
            ~Guard() {
                if (--e->raising_ == 0) e->compact();
            }
        } guard{this};
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
            if (auto h = listeners_[i].handler) h(args...);
        }
    }

private:
    struct Listener {
        ListenerId id;
        Handler handler;
    };

    void compact() {
        std::erase_if(listeners_, [](const Listener& l) { return !l.handler; });
    }

    std::vector<Listener> listeners_;
    ListenerId lastId_ = 0;
    int raising_ = 0;
};

}  // namespace engine
