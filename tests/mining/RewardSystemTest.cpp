// The reward animation on the default scene, played by entering the tap-to-play state with
// rewards waiting.

#include "mining/RewardSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/PlayerData.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "framework/UIManager.h"
#include "mining/MoneyUI.h"
#include "mining/RewardMoney.h"
#include "tests/support/GameFixture.h"

namespace {

// Plays the reward pay-out frame by frame and checks label texts, wallet, saves, log line and
// money counter at chosen moments. Each test puts amounts in oreRewards, zeroes its counters,
// enters the tap-to-play state through the helper and then lets game time pass. The two listeners
// added in SetUp count wallet changes and saves, so a test can tell a single credit from a
// repeated one.
class RewardAnimation : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        start();
        // A returning player: tap-to-play waits for the tap and keeps the wallet as it is.
        player().tutorialDrawStepComplete = true;
        player().tutorialUpgradeStepComplete = true;
        player().tutorialCompleted = true;
        listeners[0] = player().wallet.OnMoneyChange.add([this] { ++walletChanges; });
        listeners[1] = drill::Bootstrap::Instance()->SaveEvent.add([this] { ++saves; });
    }

    drill::PlayerData& player() { return *drill::Bootstrap::Instance()->PlayerData(); }
    drill::MoneyUI& ui() { return *drill::UIManager::GetUIScreen<drill::MoneyUI>(); }
    // Adding 0.5 rounds to the nearest frame at 60 a second, where the cast alone would cut down:
    // 0.15 s gives 9 frames.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    // Starts every dig, and with it the pay-out.
    void enterTapToPlay() {
        drill::Bootstrap::Instance()->ChangeGameState(drill::GameStateID::TapToPlay);
    }
    // Reads the texts of the reward labels under the money screen at this moment, so a label shows
    // up here once spawned and drops out once removed.
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (auto* label : ui().gameObject().getComponentsInChildren<drill::RewardMoney>())
            out.push_back(label->moneyText->text);
        return out;
    }
    std::string moneyText() { return ui().moneyText->text; }

    int walletChanges = 0;
    engine::Subscription listeners[2];
    int saves = 0;
};

TEST_F(RewardAnimation, FifteenAndFortyWithAHundredInTheWallet) {
    player().wallet.SetMoney(100);
    player().oreRewards = {15, 40};
    saves = 0;
    enterTapToPlay();
    EXPECT_EQ(labels(), std::vector<std::string>{"15"});
    // Held by reference across frames, so it may be used only while the "15" label exists; its
    // last use is at 0.85 s, and the label is gone by 3.6 s.
    engine::Widget& first = *ui().gameObject()
                                 .getComponentInChildren<drill::RewardMoney>()
                                 ->gameObject()
                                 .getComponent<engine::Widget>();
    const glm::vec2 target = ui().moneyText->worldRect().center();
    const float startGap = glm::distance(first.worldPosition(), target);
    EXPECT_EQ(first.worldPosition(), ui().rewardMoneySpawnPoint->worldPosition());
    seconds(0.1);
    EXPECT_EQ(labels(), std::vector<std::string>{"15"});
    seconds(0.2);  // 0.3 s
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(labels(), (std::vector<std::string>{"15", "40"}));
    EXPECT_EQ(player().wallet.CurrentMoney(), 100);
    EXPECT_EQ(player().oreRewards.size(), 2u);
    EXPECT_EQ(saves, 0);

    seconds(0.15);  // 0.45 s: credited, emptied and saved; the counter is on its way
    EXPECT_EQ(player().wallet.CurrentMoney(), 155);
    EXPECT_TRUE(player().oreRewards.empty());
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(log->contains("Reward: 55 credited for 2 ore kinds, money 100 -> 155"));
    // The wallet already holds 155 while the text still climbs, so it must lie strictly between
    // the old and the new amount.
    const int counting = std::stoi(moneyText());
    EXPECT_GT(counting, 100);
    EXPECT_LT(counting, 155);
    seconds(0.4);  // 0.85 s
    EXPECT_EQ(moneyText(), "155");
    EXPECT_LT(glm::distance(first.worldPosition(), target), startGap * 0.8f) << "on its way";

    seconds(2.6);  // 3.45 s: both labels still there, faded out
    EXPECT_EQ(labels().size(), 2u);
    seconds(0.15);  // 3.6 s
    EXPECT_EQ(labels(), std::vector<std::string>{"40"});
    seconds(0.2);  // 3.8 s
    EXPECT_TRUE(labels().empty());
}

TEST_F(RewardAnimation, PaysTheTruncatedPricesAndAlwaysCreditsAndSaves) {
    struct Case {
        std::vector<float> rewards;
        std::vector<std::string> labels;
        float gain;
        const char* line;  // the log's line, "" for none
    };
    // Each price is cut to a whole number before adding: 7.5 and 2.5 pay 7 + 2 = 9, not 10.
    const Case cases[] = {
        {{7.5f, 2.5f}, {"7", "2"}, 9, "Reward: 9 credited for 2 ore kinds, money 10 -> 19"},
        {{20, 20, 20}, {"20", "20", "20"}, 60, "Reward: 60 credited for 3 ore kinds"},
        {{20}, {"20"}, 20, "Reward: 20 credited for 1 ore kind, money 10 -> 30"},
        {{}, {}, 0, ""},
    };
    for (const Case& c : cases) {
        // The label counts 2, 3, 1 and 0 differ, so the number names the failing case.
        SCOPED_TRACE(c.labels.size());
        seconds(4);  // the labels of the case before are gone
        player().wallet.SetMoney(10);
        player().oreRewards = c.rewards;
        // Zeroed after SetMoney, whose own change notice would otherwise be counted as a second
        // credit.
        walletChanges = 0;
        saves = 0;
        enterTapToPlay();
        // The wait grows with the number of labels: three rewards get 0.7 s, none gets 0.1 s.
        seconds(0.1 + 0.2 * static_cast<double>(c.rewards.size()));
        EXPECT_EQ(labels(), c.labels);
        EXPECT_EQ(player().wallet.CurrentMoney(), 10 + c.gain);
        EXPECT_EQ(walletChanges, 1) << "credited once, even with nothing to credit";
        EXPECT_EQ(saves, 1);
        EXPECT_TRUE(player().oreRewards.empty());
        if (*c.line) {
            EXPECT_TRUE(log->contains(c.line)) << c.line;
        }
    }
}

}  // namespace
