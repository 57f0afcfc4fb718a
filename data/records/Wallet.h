#pragma once
// The player's money. Amounts are truncated toward zero to a 32-bit integer before use; a
// truncation saturates at the 32-bit limits and reads NaN as 0, so no amount is undefined.

#include <cstdint>
#include <cstring>

#include "engine/core/Event.h"

namespace drill {

class Wallet {
public:
    Wallet() = default;
    // A copy takes the money, never the listeners: they belong to the wallet they were added to.
    Wallet(const Wallet& other) : currentMoney(other.currentMoney) {}
    Wallet& operator=(const Wallet& other) {
        currentMoney = other.currentMoney;
        return *this;
    }

    // Same money, to the bit (0 and -0 are stored differently); the listeners are no part of it.
    bool operator==(const Wallet& other) const {
        return bitsOf(currentMoney) == bitsOf(other.currentMoney);
    }

    // Raised after every change, also by a change of 0.
    engine::Event<> OnMoneyChange;

    float CurrentMoney() const { return currentMoney; }
    // Stores money as it is (no truncation), then raises OnMoneyChange.
    void SetCurrentMoney(float money);

    void SetMoney(float money);  // max(0, truncate(money))
    void AddMoney(float money);  // no lower bound
    [[nodiscard]] bool TryRemoveMoney(float money);
    [[nodiscard]] bool CanAfford(float cost) const;

    static std::int32_t truncate(float money);

private:
    // The browser build's standard library has no std::bit_cast yet.
    static std::uint32_t bitsOf(float money) {
        std::uint32_t bits;
        std::memcpy(&bits, &money, sizeof bits);
        return bits;
    }

    float currentMoney = 0;
};

}  // namespace drill
