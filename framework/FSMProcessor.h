#pragma once
// A keyed state machine: states registered once under a key, and a change that tells the old
// key's listeners it is left and the new key's listeners it is entered.

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "framework/GameStateID.h"
#include "framework/LogExtensions.h"

namespace drill {

template <class TKey, class TState>
class FSMProcessor {
public:
    engine::Event<TKey> OnStateEnter;
    engine::Event<TKey> OnStateExit;

    const TKey& CurrentStateKey() const { return currentKey_; }
    // Empty (a default TState) until the first change.
    const TState& CurrentState() const { return currentState_; }
    bool HasCurrentState() const { return hasCurrent_; }

    // A key registered before keeps its first state.
    void AddState(TKey key, TState state) { states_.try_emplace(key, std::move(state)); }

    const TState& GetState(const TKey& key) const {
        auto it = states_.find(key);
        if (it == states_.end())
            throw std::out_of_range("FSMProcessor: no state registered for " + KeyName(key));
        return it->second;
    }

    bool HasState(const TKey& key) const { return states_.count(key) != 0; }

    std::vector<TState> GetAllStates() const {
        std::vector<TState> all;
        for (const auto& [key, state] : states_) all.push_back(state);
        return all;
    }

    // An unregistered key fails after the exit event: the old state has been told to exit but
    // stays current, and nothing is entered.
    void ChangeState(TKey key) {
        if (hasCurrent_) OnStateExit.raise(currentKey_);
        LogExtensions::Log("State changed to <color=orange>" + KeyName(key) + "</color>");
        auto it = states_.find(key);
        if (it == states_.end())
            throw std::out_of_range("FSMProcessor: cannot change to " + KeyName(key) +
                                    ": no state is registered for it");
        currentState_ = it->second;
        hasCurrent_ = true;
        currentKey_ = key;
        OnStateEnter.raise(key);
    }

    static std::string KeyName(const TKey& key) {
        if constexpr (std::is_same_v<TKey, GameStateID>) {
            if (const char* name = GameStateName(key)) return name;
            return std::to_string(static_cast<int32_t>(key));
        } else if constexpr (std::is_enum_v<TKey>) {
            return std::to_string(static_cast<long long>(key));
        } else {
            std::ostringstream out;
            out << key;
            return out.str();
        }
    }

private:
    std::map<TKey, TState> states_;
    TKey currentKey_{};
    TState currentState_{};
    bool hasCurrent_ = false;
};

}  // namespace drill
