/*
 * Keeps the player's balance as a float and raises OnMoneyChange after each change, while a
 * refused removal raises nothing.
 */
#include "data/records/Wallet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace drill {

std::int32_t Wallet::truncate(float money) {
    // NaN would pass through clamp unchanged, and casting it is undefined. The limits are doubles
    // because a float cannot hold 2147483647 and would round it up to 2147483648.
    if (std::isnan(money)) return 0;
    constexpr auto lo = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr auto hi = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::clamp(std::trunc(static_cast<double>(money)), lo, hi));
}

void Wallet::SetCurrentMoney(float money) {
    currentMoney = money;
    OnMoneyChange.raise();
}

void Wallet::SetMoney(float money) {
    currentMoney = static_cast<float>(std::max(0, truncate(money)));
    OnMoneyChange.raise();
}

void Wallet::AddMoney(float money) {
    currentMoney += static_cast<float>(truncate(money));
    OnMoneyChange.raise();
}

bool Wallet::TryRemoveMoney(float money) {
    const auto amount = static_cast<float>(truncate(money));
    if (currentMoney < amount) return false;
    currentMoney -= amount;
    OnMoneyChange.raise();
    return true;
}

// Truncates like TryRemoveMoney so both agree: 10 covers a cost of 10.9.
bool Wallet::CanAfford(float cost) const {
    return currentMoney >= static_cast<float>(truncate(cost));
}

}  // namespace drill
