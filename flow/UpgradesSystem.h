#pragma once
// Between digs the player buys drill upgrades: each kind has a table of levels, and buying the
// next level pays its price and sets the matching drill statistic to its value. The screen shows
// the next level of each kind and is refreshed on every change of the wallet. During the
// tutorial the system also shows the finger hint and gives the player the money to buy with.

#include <cstdint>

#include "data/records/UpgradeType.h"
#include "engine/core/Event.h"
#include "flow/UpgradesUI.h"
#include "framework/GameSystemWithScreen.h"

namespace drill {

class UpgradesSystem : public GameSystemWithScreen<UpgradesUI> {
public:
    // What the wallet is set to on every entry while the tutorial runs.
    static constexpr float kTutorialMoney = 20.0f;

    void OnInit() override;
    void OnStateEnter() override;

    void Upgrade(UpgradeType type);
    void UpdateScreen();
    void DisableTutorialFinger(UpgradeType type, std::int32_t level);

private:
    void LoadUpgrades();
    void UpdateDrillStats();
    void UpdateDrillModel();
    void ShowValues(UpgradeType type, float next);
    // A press on a card the wallet cannot pay: it shakes and says what is missing.
    void OnUpgradeRefused(UpgradeType type);
    // The owned level of a kind; -1 when the record holds none (or less than -1).
    std::int32_t LevelOf(UpgradeType type) const;
};

}  // namespace drill
