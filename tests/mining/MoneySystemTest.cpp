#include "mining/MoneySystem.h"

#include <gtest/gtest.h>

#include "data/records/PlayerData.h"
#include "engine/ui/Text.h"
#include "framework/UIManager.h"
#include "mining/MoneyUI.h"
#include "tests/support/GameFixture.h"

namespace {

class MoneyLabel : public testing_support::GameFixture {};

TEST_F(MoneyLabel, FollowsEveryWalletChangeInPlainDigitsAndShowsTheLoadedAmountAtStart) {
    start();
    drill::Wallet& wallet = drill::Bootstrap::Instance()->PlayerData()->wallet;
    auto label = [] {
        return drill::UIManager::GetUIScreen<drill::MoneyUI>()->moneyText->text;
    };
    wallet.SetMoney(1500);
    EXPECT_EQ(label(), "1500");
    wallet.SetCurrentMoney(99.5f);
    EXPECT_EQ(label(), "99.5");
    wallet.SetMoney(2345);
    // Past the tutorial, which would give the next start its own money.
    drill::Bootstrap::Instance()->PlayerData()->tutorialCompleted = true;
    drill::Bootstrap::Instance()->SaveGame();

    relaunch();
    // The start of the first dig pays out nothing and counts 2,345 to itself.
    EXPECT_EQ(label(), "2,345");
    drill::Bootstrap::Instance()->PlayerData()->wallet.AddMoney(5);
    EXPECT_EQ(label(), "2350");
}

}  // namespace
