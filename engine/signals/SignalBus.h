#pragma once
// The signal bus: one instance per signal class, created on first request and kept until clear().
// The bus is an engine service (engine.addService<SignalBus>()), so any component reaches it
// through its engine; it is not tied to a scene: a scene load keeps every signal and listener.

#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/EngineService.h"
#include "engine/signals/Signal.h"

namespace engine {

class Engine;

class SignalBus : public EngineService {
public:
    SignalBus() = default;
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;
    ~SignalBus() override = default;

    static SignalBus& of(Engine& e);

    // The single instance of T; the reference stays valid until clear().
    template <class T>
    T& get() {
        static_assert(std::is_base_of_v<SignalBase, T>, "a signal class derives from Signal<...>");
        const std::size_t slot = slotOf<T>();
        if (slot >= signals_.size()) signals_.resize(slot + 1);
        auto& signal = signals_[slot];
        if (!signal) signal = std::make_unique<T>();
        return static_cast<T&>(*signal);
    }

    // Whether an instance of T exists (mostly for tests: get() would create it).
    template <class T>
    bool has() const {
        const std::size_t slot = slotOf<T>();
        return slot < signals_.size() && signals_[slot] != nullptr;
    }

    // Drops every signal instance with its listeners. A signal that is being dispatched right now
    // (clear() called from one of its listeners) loses its listeners at once and is freed later,
    // once no dispatch of it is running.
    void clear();

    // Removes every listener bound to owner (object + method) from every signal: what a
    // component does when it is destroyed while the bus lives on.
    void removeListenersOf(const void* owner) {
        for (auto& signal : signals_)
            if (signal) signal->removeListenersOf(owner);
    }

private:
    static std::size_t nextSlot() {
        static std::atomic<std::size_t> next{0};
        return next++;
    }
    template <class T>
    static std::size_t slotOf() {
        static const std::size_t slot = nextSlot();
        return slot;
    }

    std::vector<std::unique_ptr<SignalBase>> signals_;
    std::vector<std::unique_ptr<SignalBase>> retired_;
};

}  // namespace engine
