#pragma once
// Everything the game knows about each kind of upgrade, in one table: a new kind is one entry
// here (with its value in UpgradeType), its table in the configuration and its icon. Every list
// of the upgrades (the buy buttons, the loader, the statistics, the bot's columns) walks this
// table in its order.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/records/DrillStats.h"
#include "data/records/UpgradeData.h"
#include "data/records/UpgradeType.h"

namespace drill {

struct UpgradeKind {
    UpgradeType type;
    std::string_view name;       // as logs and reports write it; also the buy button's object
    std::string_view icon;       // the picture on the buy button
    std::string_view title;      // the word over the button
    std::string_view csvColumn;  // of the level in the balancing bot's digs.csv
    std::string_view configKey;  // of the table in the configuration asset
    std::vector<UpgradeData> GameConfig::*table;  // the table, as read from configKey
    float DrillStats::*stat;                      // the statistic a bought level sets
};

inline constexpr UpgradeKind kUpgradeKinds[] = {
    {UpgradeType::Lifetime, "Lifetime", "upgrade_lifetime", "TIME", "lifetime_level",
     "lifetimeUpgrades", &GameConfig::lifetimeUpgrades, &DrillStats::lifetime},
    {UpgradeType::Mining, "Mining", "upgrade_mining", "POWER", "mining_level", "miningUpgrades",
     &GameConfig::miningUpgrades, &DrillStats::damage},
    {UpgradeType::ExplosionRadius, "ExplosionRadius", "upgrade_explosion_radius", "BLAST",
     "explosion_radius_level", "explosionRadiusUpgrades", &GameConfig::explosionRadiusUpgrades,
     &DrillStats::explosionRadius},
};

inline constexpr std::size_t kUpgradeCount = std::size(kUpgradeKinds);

// The kinds' values, in the table's order.
inline constexpr std::array<UpgradeType, kUpgradeCount> kUpgradeTypes = [] {
    std::array<UpgradeType, kUpgradeCount> types{};
    for (std::size_t i = 0; i < kUpgradeCount; ++i) types[i] = kUpgradeKinds[i].type;
    return types;
}();

// The kind's entry, or nullptr for a value outside the table.
constexpr const UpgradeKind* upgradeKind(UpgradeType type) {
    for (const UpgradeKind& k : kUpgradeKinds)
        if (k.type == type) return &k;
    return nullptr;
}

// "Lifetime", "Mining", "ExplosionRadius", or "" for a value outside the table.
constexpr std::string_view upgradeTypeName(UpgradeType type) {
    const UpgradeKind* k = upgradeKind(type);
    return k ? k->name : std::string_view{};
}

// The table position is the value: stored records and the drill's upgrade effects count on it.
static_assert([] {
    for (std::size_t i = 0; i < kUpgradeCount; ++i)
        if (static_cast<std::size_t>(kUpgradeKinds[i].type) != i) return false;
    return true;
}());

}  // namespace drill
