/*
 * Checks the wallet's arithmetic and its change notifications. Amounts passed in are cut to whole
 * numbers before use, while SetCurrentMoney stores a fraction as given. The fixture counts
 * notifications, so tests can tell a refused operation from one that ran without changing the
 * balance.
 */
#include "data/records/Wallet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct WalletTest : ::testing::Test {
    drill::Wallet wallet;
    int changes = 0;
    engine::Subscription counting;
    void SetUp() override {
        counting = wallet.OnMoneyChange.add([this] { ++changes; });
    }
};

TEST_F(WalletTest, RemovingExactlyWhatIsThereSucceedsAndAFractionShortFails) {
    wallet.SetMoney(100);
    EXPECT_TRUE(wallet.TryRemoveMoney(100));
    EXPECT_EQ(wallet.CurrentMoney(), 0);

    wallet.SetCurrentMoney(99.5f);
    // Drops the notifications of the setup calls, so the check below sees only the refused
    // removal.
    changes = 0;
    EXPECT_FALSE(wallet.TryRemoveMoney(100));
    EXPECT_EQ(wallet.CurrentMoney(), 99.5f);
    EXPECT_EQ(changes, 0);
}

TEST_F(WalletTest, AmountsAreTruncatedTowardZero) {
    wallet.SetMoney(150);
    // 150.9 counts as 150, which the balance just covers. Below, 99.9 removes 99 and leaves 51,
    // and adding -0.9 adds 0.
    EXPECT_TRUE(wallet.CanAfford(150.9f));
    EXPECT_FALSE(wallet.CanAfford(151));
    EXPECT_TRUE(wallet.TryRemoveMoney(99.9f));
    EXPECT_EQ(wallet.CurrentMoney(), 51);
    wallet.AddMoney(-0.9f);
    EXPECT_EQ(wallet.CurrentMoney(), 51);
    wallet.SetMoney(12.7f);
    EXPECT_EQ(wallet.CurrentMoney(), 12);
}

TEST_F(WalletTest, SetMoneyHasAFloorOfZeroButAddMoneyHasNone) {
    wallet.SetMoney(-5);
    EXPECT_EQ(wallet.CurrentMoney(), 0);
    EXPECT_EQ(changes, 1);
    wallet.AddMoney(-5);
    EXPECT_EQ(wallet.CurrentMoney(), -5);
    wallet.AddMoney(0);
    // Listeners hear of each call, even AddMoney(0), which leaves the balance at -5.
    EXPECT_EQ(changes, 3);
}

// In C++ a plain cast of NaN or of a float beyond the integer range is undefined, so truncate must
// settle these itself: NaN gives 0 and the rest stop at the nearest limit.
TEST(Wallet, TruncationOfAmountsOutsideTheIntegerRangeIsDefined) {
    const struct {
        float in;
        std::int32_t out;
    } cases[] = {
        {2.9f, 2},
        {-2.9f, -2},
        {std::nanf(""), 0},
        {1e20f, std::numeric_limits<std::int32_t>::max()},
        {-1e20f, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(drill::Wallet::truncate(c.in), c.out) << c.in;
}

TEST(Wallet, ACopyTakesTheMoneyButNotTheListeners) {
    drill::Wallet original;
    int heard = 0;
    const engine::Subscription hearing = original.OnMoneyChange.add([&] { ++heard; });
    original.SetMoney(30);
    drill::Wallet copy = original;
    copy.AddMoney(5);
    EXPECT_EQ(copy.CurrentMoney(), 35);
    EXPECT_EQ(heard, 1);

    // Assignment replaces the money, keeps the target's own listener and does not notify it: heard
    // goes from 1 to 2 only with the AddMoney that follows.
    original = copy;
    EXPECT_EQ(original.CurrentMoney(), 35);
    original.AddMoney(1);
    EXPECT_EQ(heard, 2);
}

}  // namespace
