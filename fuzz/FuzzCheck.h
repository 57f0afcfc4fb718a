#pragma once
// Shared by the fuzz targets: a check that stops the run with a message (libFuzzer keeps the
// input), and record comparison.

#include <cstdio>
#include <cstdlib>

#include "data/persistence/SaveExtension.h"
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

// A record the reader accepted comes back the same through its stored text.
inline void checkStoredRoundTrip(const drill::PlayerData& record) {
    using drill::SaveExtension;
    const drill::PlayerData again =
        SaveExtension::fromStoredText<drill::PlayerData>(SaveExtension::toStoredText(record));
    FUZZ_CHECK(sameRecord(record, again));
}

}  // namespace drill_fuzz
