#pragma once
// A plain multicast event: listeners run synchronously in the order they were added.
// Raising an event with no listener does nothing. Listeners may add or remove listeners
// while the event is being raised: those added are not called in that raise, those
// removed are not called if not reached yet.
//
// `add` gives a Subscription, which owns the listener: the listener goes when the subscription
// goes (or is reset), and a subscription that outlives its event does nothing. Keep it beside
// what the listener reaches (usually a member of the listening component), so neither can be
// called after the other has gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

namespace detail {
// What a subscription needs of its event, whatever the event's arguments.
class EventCore {
public:
    virtual ~EventCore() = default;
    virtual void remove(ListenerId id) = 0;
};
}  // namespace detail

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> event, ListenerId id)
        : event_(std::move(event)), id_(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : event_(std::move(other.event_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            event_ = std::move(other.event_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~Subscription() { reset(); }

    // Removes the listener now (nothing when there is none, or its event has gone).
    void reset() {
        if (id_ != 0)
            if (auto event = event_.lock()) event->remove(id_);
        event_.reset();
        id_ = 0;
    }

    // Whether it holds a listener of an event that still exists.
    explicit operator bool() const { return id_ != 0 && !event_.expired(); }

private:
    std::weak_ptr<detail::EventCore> event_;
    ListenerId id_ = 0;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy has the same listeners, owned by no subscription (a template's copy keeps what was
    // wired into the template); subscriptions of the original do not reach it.
    Event(const Event& other)
        : core_(other.core_ ? std::make_shared<Core>(*other.core_) : nullptr) {
        if (core_) core_->raising = 0;
    }
    Event& operator=(const Event& other) {
        if (this != &other) *this = Event(other);
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    Subscription add(Handler handler) {
        Core& c = core();
        const ListenerId id = ++c.lastId;
        c.listeners.push_back({id, std::move(handler)});
        return Subscription(core_, id);
    }

    bool hasListeners() const {
        if (!core_) return false;
        for (const auto& l : core_->listeners)
            if (l.handler) return true;
        return false;
    }

    void clear() {
        if (!core_) return;
        for (auto& l : core_->listeners) l.handler = nullptr;
        if (core_->raising == 0) core_->compact();
    }

    void raise(Args... args) {
        if (!core_) return;
        // Held for the raise: a listener may destroy the event's owner.
        const std::shared_ptr<Core> c = core_;
        ++c->raising;
        struct Guard {
            Core* c;
            ~Guard() {
                if (--c->raising == 0) c->compact();
            }
        } guard{c.get()};
        const std::size_t count = c->listeners.size();
        for (std::size_t i = 0; i < count && i < c->listeners.size(); ++i) {
            if (auto h = c->listeners[i].handler) h(args...);
        }
    }

private:
    struct Listener {
        ListenerId id;
        Handler handler;
    };

    struct Core : detail::EventCore {
        std::vector<Listener> listeners;
        ListenerId lastId = 0;
        int raising = 0;

        void remove(ListenerId id) override {
            for (auto& l : listeners) {
                if (l.id == id) l.handler = nullptr;
            }
            if (raising == 0) compact();
        }
        void compact() {
            std::erase_if(listeners, [](const Listener& l) { return !l.handler; });
        }
    };

    Core& core() {
        if (!core_) core_ = std::make_shared<Core>();
        return *core_;
    }

    std::shared_ptr<Core> core_;
};

}  // namespace engine
