#pragma once
// The bot's shopping rule: which next level to buy with the money at hand.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "app/sim/SimulationOptions.h"
#include "data/config/GameConfig.h"
#include "data/config/UpgradeKinds.h"
#include "data/records/UpgradeData.h"

namespace drill {

struct UpgradeOffer {
    UpgradeType type = UpgradeType::Lifetime;
    std::int32_t price = 0;
};

// The upgrade tables in kind order (Lifetime, Mining, ExplosionRadius).
using UpgradeTables = std::array<const std::vector<UpgradeData>*, kUpgradeCount>;

// The configuration's tables, in kind order.
inline UpgradeTables upgradeTablesOf(const GameConfig& config) {
    UpgradeTables tables{};
    for (std::size_t k = 0; k < kUpgradeCount; ++k) tables[k] = &(config.*kUpgradeKinds[k].table);
    return tables;
}

// The next level of a kind, or none once its table is used up. A missing level counts as -1.
std::optional<UpgradeOffer> nextLevel(const UpgradeTables& tables,
                                      const std::map<UpgradeType, std::int32_t>& levels,
                                      UpgradeType type);

// The level the rule buys now, or none. Cheapest: the lowest price the money covers (the
// wallet's rule: money >= price); a tie goes to the kind listed first.
std::optional<UpgradeOffer> chooseUpgrade(UpgradeRule rule, const UpgradeTables& tables,
                                          const std::map<UpgradeType, std::int32_t>& levels,
                                          float money);

}  // namespace drill
