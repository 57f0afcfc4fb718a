// The table of upgrade kinds is what every list of the upgrades walks: each kind must be told
// apart everywhere it appears and have its levels in the shipped configuration.

#include "data/config/UpgradeKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/config/GameConfigLoader.h"
#include "tests/data/support/SourceDir.h"

namespace {

TEST(UpgradeKinds, EachKindHasItsOwnNamesAndStatisticAndLevelsInTheShippedConfiguration) {
    const drill::GameConfig config =
        drill::loadGameConfig(data_tests::sourceDir() + "/assets/game_config.json");
    std::set<std::string_view> names, icons, titles, columns, keys;
    std::vector<float drill::DrillStats::*> stats;
    for (const drill::UpgradeKind& kind : drill::kUpgradeKinds) {
        EXPECT_TRUE(names.insert(kind.name).second) << kind.name;
        EXPECT_TRUE(icons.insert(kind.icon).second) << kind.name;
        EXPECT_TRUE(titles.insert(kind.title).second) << kind.name;
        EXPECT_TRUE(columns.insert(kind.csvColumn).second) << kind.name;
        EXPECT_TRUE(keys.insert(kind.configKey).second) << kind.name;
        EXPECT_EQ(std::count(stats.begin(), stats.end(), kind.stat), 0) << kind.name;
        stats.push_back(kind.stat);
        EXPECT_FALSE((config.*kind.table).empty()) << kind.configKey << " has no levels";
        EXPECT_EQ(drill::upgradeTypeName(kind.type), kind.name);
    }
    EXPECT_EQ(drill::upgradeTypeName(static_cast<drill::UpgradeType>(drill::kUpgradeCount)), "");
}

}  // namespace
