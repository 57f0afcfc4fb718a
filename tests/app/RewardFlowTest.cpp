// The end of a dig played headless on the default scene: the tally's OK, clicked by its path,
// pays the reward into the wallet, and the saved record holds it.

#include <gtest/gtest.h>

#include <string>

#include "data/config/GameConfig.h"
#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "framework/UIManager.h"
#include "mining/MoneyUI.h"
#include "mining/OreCostUI.h"
#include "tests/support/GameFixture.h"

namespace {

class RewardFlow : public testing_support::GameFixture {
protected:
    drill::PlayerData& player() { return *drill::Bootstrap::Instance()->PlayerData(); }
    std::string moneyText() {
        return drill::UIManager::GetUIScreen<drill::MoneyUI>()->moneyText->text;
    }
};

TEST_F(RewardFlow, TheTallysOkPaysTheRewardAndTheSavedRecordHoldsIt) {
    startDig();
    drill::Bootstrap& bootstrap = *drill::Bootstrap::Instance();
    player().tutorialCompleted = true;
    player().wallet.SetMoney(100);
    const auto& ores = session->config().mineables;
    (*game().minedOre)[0] = 3;
    (*game().minedOre)[3] = 1;
    const float reward = 3 * ores[0].Reward + ores[3].Reward;

    // The restart re-enters the start state, which pays the reward out.
    int entries = 0;
    const engine::Subscription counting =
        bootstrap.StateEnterEvent.add([&](drill::GameStateID) { ++entries; });
    auto& bus = engine::SignalBus::of(engine());

    drill::UIManager::OpenScreen<drill::OreCostUI>();
    bus.get<drill::LaunchOreCostScreenSignal>().dispatch();
    engine().runFor(1.5);
    std::string why;
    ASSERT_TRUE(engine::UI::of(engine()).clickByPath("Canvas/OreCostUI/Panel/OK", &why)) << why;
    engine().runFor(2);

    EXPECT_GE(entries, 1);
    EXPECT_EQ(player().wallet.CurrentMoney(), 100 + reward);
    EXPECT_TRUE(player().oreRewards.empty());
    EXPECT_GE(log->indexOf("Ore tally: 3 Coal for"), 0);
    EXPECT_GT(log->indexOf("money 100 -> "), log->indexOf("Ore tally:"));
    const std::string shown = moneyText();

    relaunch();
    EXPECT_EQ(player().wallet.CurrentMoney(), 100 + reward);
    EXPECT_TRUE(player().oreRewards.empty());
    EXPECT_EQ(moneyText(), shown) << "the screen and the saved record agree";
}

// The reward is paid a moment after OK (a label a kind first); a game closed in that moment
// finds the confirmed prices in its record and pays them at the next start, once.
TEST_F(RewardFlow, AGameClosedRightAfterOkPaysTheRewardAtTheNextStart) {
    startDig();
    player().tutorialDrawStepComplete = player().tutorialUpgradeStepComplete = true;
    player().tutorialCompleted = true;
    player().wallet.SetMoney(100);
    drill::Bootstrap::Instance()->SaveGame();  // a returning player's record
    const auto& ores = session->config().mineables;
    (*game().minedOre)[0] = 3;
    (*game().minedOre)[1] = 2;
    (*game().minedOre)[3] = 1;
    const float reward = 3 * ores[0].Reward + 2 * ores[1].Reward + ores[3].Reward;

    drill::UIManager::OpenScreen<drill::OreCostUI>();
    engine::SignalBus::of(engine()).get<drill::LaunchOreCostScreenSignal>().dispatch();
    engine().runFor(1.5);
    std::string why;
    ASSERT_TRUE(engine::UI::of(engine()).clickByPath("Canvas/OreCostUI/Panel/OK", &why)) << why;
    frames(2);
    ASSERT_EQ(player().wallet.CurrentMoney(), 100) << "the labels of three kinds are still flying";

    relaunch();  // nothing saves on the way out
    engine().runFor(2);
    EXPECT_EQ(player().wallet.CurrentMoney(), 100 + reward);
    EXPECT_TRUE(player().oreRewards.empty());
    relaunch();
    engine().runFor(2);
    EXPECT_EQ(player().wallet.CurrentMoney(), 100 + reward) << "paid once";
}

// The money counter counts the reward up; a purchase made while it counts is what the screen
// ends on, not the total before the purchase.
TEST_F(RewardFlow, APurchaseWhileTheRewardCountsUpIsWhatTheMoneyShows) {
    start();
    player().tutorialDrawStepComplete = player().tutorialUpgradeStepComplete = true;
    player().tutorialCompleted = true;
    player().wallet.SetMoney(100);
    player().oreRewards = {5, 7, 9};
    drill::Bootstrap::Instance()->SaveGame();
    relaunch();            // the start state pays the three prices out
    engine().runFor(0.7);  // the labels are out; the counter runs for 0.6 s
    ASSERT_EQ(player().wallet.CurrentMoney(), 121);
    std::string why;
    ASSERT_TRUE(engine::UI::of(engine()).clickByPath("Canvas/UpgradesUI/Panel/Lifetime", &why))
        << why;
    const float left = player().wallet.CurrentMoney();
    ASSERT_LT(left, 121) << "the purchase was paid";
    engine().runFor(2);
    EXPECT_EQ(moneyText(), engine::formatPlain(left));
    relaunch();
    EXPECT_EQ(player().wallet.CurrentMoney(), left);
}

}  // namespace
