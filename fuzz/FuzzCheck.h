#pragma once
// Shared by the fuzz targets: a check that stops the run with a message (libFuzzer keeps the
// input), and record comparison.

#include <cstdio>
#include <cstdlib>

#include "data/records/PlayerData.h"

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace drill_fuzz {

inline bool sameRecord(const drill::PlayerData& a, const drill::PlayerData& b) {
    return a.drillStats == b.drillStats && a.wallet.CurrentMoney() == b.wallet.CurrentMoney() &&
           a.upgradeData == b.upgradeData && a.oreRewards == b.oreRewards &&
           a.isFirstLaunch == b.isFirstLaunch && a.hapticEnabled == b.hapticEnabled &&
           a.tutorialDrawStepComplete == b.tutorialDrawStepComplete &&
           a.tutorialUpgradeStepComplete == b.tutorialUpgradeStepComplete &&
           a.tutorialCompleted == b.tutorialCompleted && a.currentLevel == b.currentLevel;
}

}  // namespace drill_fuzz
