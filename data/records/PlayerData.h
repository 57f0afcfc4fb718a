#pragma once
// The player's progress, saved whole under "saveKey". Plain data; one instance per run, shared
// by reference by every system.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "data/records/DrillStats.h"
#include "data/records/UpgradeType.h"
#include "data/records/Wallet.h"

namespace drill {

struct PlayerData {
    // Absent until the first loading copies the configuration's base statistics in. The drill
    // keeps a pointer to the value inside, so keep the optional engaged once it is filled.
    std::optional<DrillStats> drillStats;
    Wallet wallet;
    // Bought level per upgrade, as an index into its table; -1 = nothing bought.
    std::map<UpgradeType, std::int32_t> upgradeData;
    // Rewards of the last dig waiting to be credited, one per mined ore kind.
    std::vector<float> oreRewards;
    bool isFirstLaunch = true;
    bool hapticEnabled = true;
    bool tutorialDrawStepComplete = false;
    bool tutorialUpgradeStepComplete = false;
    bool tutorialCompleted = false;
    std::int32_t currentLevel = 1;  // stored, read by nothing yet

    bool operator==(const PlayerData&) const = default;
};

}  // namespace drill
