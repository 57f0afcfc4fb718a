#pragma once
// A typed signal: listeners sorted by sort order, called synchronously by dispatch().
//
// Order: a new listener goes before the first listener whose sort order is >= its own, so
// listeners of equal order run newest first.
// Changes during a dispatch: the walk goes by position. A listener added at or before the
// position being called is not called in that dispatch; one added after it is. A listener removed
// at or before that position does not make the walk skip the next one; one removed after it is
// not called. Nested dispatches of the same signal keep their own positions.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

using SignalListenerId = std::uint64_t;

// What the bus needs of every signal, whatever its payload.
class SignalBase {
public:
    SignalBase() = default;
    SignalBase(const SignalBase&) = delete;
    SignalBase& operator=(const SignalBase&) = delete;
    virtual ~SignalBase() = default;

    bool dispatching() const { return !cursors_.empty(); }
    virtual void removeAllListeners() = 0;
    virtual void removeListenersOf(const void* owner) = 0;

protected:
    // Where a dispatch in progress stands: the position being called, and whether that listener
    // has gone (then the position is the one before it, and the gap it left counts as current).
    struct Cursor {
        std::ptrdiff_t at = 0;
        bool currentGone = false;
    };
    // The dispatches in progress (innermost last); listener changes shift them.
    std::vector<Cursor*> cursors_;
};

template <class... Args>
class Signal : public SignalBase {
public:
    using Callback = std::function<void(Args...)>;

    // A free callback (a lambda); remove it with the returned id.
    SignalListenerId addListener(Callback callback, int sortOrder = 0) {
        const SignalListenerId id = ++lastId_;
        insert(std::make_shared<Listener>(Listener{id, nullptr, {}, std::move(callback)}),
               sortOrder);
        return id;
    }

    // A callback bound to an object and one of its operations. The pair is the listener's
    // identity: adding the same pair again does nothing.
    template <class C, class... P>
    void addListener(C* owner, void (C::*method)(P...), int sortOrder = 0) {
        static_assert(std::is_invocable_v<void (C::*)(P...), C*, Args...>,
                      "the method cannot take this signal's payload");
        const MethodKey key = keyOf(method);
        if (find(owner, key) >= 0) return;
        Callback call = [owner, method](Args... args) {
            (owner->*method)(std::forward<Args>(args)...);
        };
        insert(std::make_shared<Listener>(Listener{++lastId_, owner, key, std::move(call)}),
               sortOrder);
    }

    template <class C, class... P>
    void removeListener(C* owner, void (C::*method)(P...)) {
        eraseAt(find(owner, keyOf(method)));
    }

    void removeListener(SignalListenerId id) {
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            if (listeners_[i].listener->id == id) {
                eraseAt(static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    // Drops every bound listener of owner, e.g. when the object is destroyed.
    void removeListenersOf(const void* owner) override {
        for (std::size_t i = listeners_.size(); i-- > 0;) {
            if (owner && listeners_[i].listener->owner == owner)
                eraseAt(static_cast<std::ptrdiff_t>(i));
        }
    }

    void removeAllListeners() override {
        listeners_.clear();
        // Every walk in progress ends after its current call, whatever is added later.
        for (Cursor* cursor : cursors_) cursor->at = kEnded;
    }

    bool hasListeners() const { return !listeners_.empty(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void dispatch(Args... args) {
        Cursor cursor;
        cursors_.push_back(&cursor);
        struct Pop {
            std::vector<Cursor*>& cursors;
            ~Pop() { cursors.pop_back(); }
        } pop{cursors_};
        for (; cursor.at < static_cast<std::ptrdiff_t>(listeners_.size()); ++cursor.at) {
            cursor.currentGone = false;
            // Held by a local: the listener may remove itself (and free its slot) while it runs.
            std::shared_ptr<Listener> current =
                listeners_[static_cast<std::size_t>(cursor.at)].listener;
            current->call(args...);
        }
    }

private:
    // The bytes of a member-function pointer identify the method; two words under the Itanium ABI.
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    // Far enough past any list that shifting by insertions or removals keeps it past the end.
    static constexpr std::ptrdiff_t kEnded = std::numeric_limits<std::ptrdiff_t>::max() / 2;

    template <class M>
    static MethodKey keyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey));
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    struct Listener {
        SignalListenerId id;
        const void* owner;  // null for free callbacks
        MethodKey method;
        Callback call;
    };
    struct Slot {
        std::shared_ptr<Listener> listener;
        int sortOrder;
    };

    std::ptrdiff_t find(const void* owner, const MethodKey& key) const {
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            const Listener& l = *listeners_[i].listener;
            if (l.owner == owner && l.method == key) return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }

    void insert(std::shared_ptr<Listener> listener, int sortOrder) {
        const auto at = std::find_if(listeners_.begin(), listeners_.end(),
                                     [&](const Slot& s) { return s.sortOrder >= sortOrder; });
        const std::ptrdiff_t index = at - listeners_.begin();
        listeners_.insert(at, Slot{std::move(listener), sortOrder});
        for (Cursor* cursor : cursors_) {
            // Into the gap a removed current listener left counts as at the current position.
            if (index <= cursor->at + (cursor->currentGone ? 1 : 0)) ++cursor->at;
        }
    }

    void eraseAt(std::ptrdiff_t index) {
        if (index < 0) return;
        listeners_.erase(listeners_.begin() + index);
        for (Cursor* cursor : cursors_) {
            if (index == cursor->at && !cursor->currentGone) cursor->currentGone = true;
            if (index <= cursor->at) --cursor->at;
        }
    }

    std::vector<Slot> listeners_;
    SignalListenerId lastId_ = 0;
};

}  // namespace engine
