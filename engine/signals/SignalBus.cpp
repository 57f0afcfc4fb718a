/*
 * Finds the bus among an engine's services and empties it, parking signals that are mid-dispatch
 * in retired_, where a later clear() frees those gone idle.
 */
#include "engine/signals/SignalBus.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

SignalBus& SignalBus::of(Engine& e) {
    return e.service<SignalBus>();
}

void SignalBus::clear() {
    std::erase_if(retired_, [](const auto& s) { return !s->dispatching(); });
    for (auto& signal : signals_) {
        if (!signal) continue;
        signal->removeAllListeners();
        if (signal->dispatching()) retired_.push_back(std::move(signal));
    }
    signals_.clear();
}

}  // namespace engine
