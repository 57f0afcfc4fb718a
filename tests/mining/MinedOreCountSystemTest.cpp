// The ore tally on the default scene: rows, prices, the recorded rewards and the confirmation.

#include "mining/MinedOreCountSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "engine/ui/Widget.h"
#include "framework/UIManager.h"
#include "mining/OreCostPanel.h"
#include "mining/OreCostUI.h"
#include "tests/support/GameFixture.h"

namespace {

using drill::OreCostPanel;
using drill::OreCostUI;

// Starts a dig and keeps each total the tally reports, so a test can check both its value and how
// many times it was sent.
class OreTally : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startDig();
        // The listener only appends, so a tally reported twice shows up as two entries instead of
        // overwriting the first.
        bus().get<drill::ExtractedResourcesAnalyticsSignal>().addListener(
            [this](std::int32_t total) { totals.push_back(total); });
    }

    engine::SignalBus& bus() { return engine::SignalBus::of(engine()); }
    drill::PlayerData& player() { return *drill::Bootstrap::Instance()->PlayerData(); }
    OreCostUI& ui() { return *drill::UIManager::GetUIScreen<OreCostUI>(); }
    // Adding a half rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose a frame: 1.9 s gives 114.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    // Sets the counters by template index, with 0 for those not given: {7, 2} means 7 of the first
    // kind and 2 of the second. The counters must exist, and counts may not be longer than they
    // are.
    void mine(const std::vector<std::int32_t>& counts) {
        std::vector<std::int32_t>& mined = *game().minedOre;
        std::fill(mined.begin(), mined.end(), 0);
        std::copy(counts.begin(), counts.end(), mined.begin());
    }
    // As the finish flow does: open the screen, then ask for the rows.
    void openTally() {
        drill::UIManager::OpenScreen<OreCostUI>();
        bus().get<drill::LaunchOreCostScreenSignal>().dispatch();
    }
    // Keeps the order of the screen's own list, so an index here can be compared with the same
    // index there.
    std::vector<OreCostPanel*> shownRows() {
        std::vector<OreCostPanel*> out;
        for (OreCostPanel* row : ui().OreCostPanels())
            if (row->gameObject().activeSelf()) out.push_back(row);
        return out;
    }
    // Reports the reason for a refused click as a test failure and also returns the result, so
    // that the caller can stop.
    bool click(const std::string& path) {
        std::string why;
        const bool clicked = engine::UI::of(engine()).clickByPath(path, &why);
        EXPECT_TRUE(clicked) << path << ": " << why;
        return clicked;
    }

    std::vector<std::int32_t> totals;
};

TEST_F(OreTally, PricesEachMinedKindOnItsOwnRowAndRecordsThePrices) {
    struct Row {
        std::string count, cost, icon;
    };
    struct Case {
        const char* name;
        bool tutorialCompleted;
        std::vector<std::pair<std::size_t, float>> rewards;  // template index, unit price
        std::vector<std::int32_t> mined;
        std::vector<Row> rows;
        std::vector<float> recorded;
        std::int32_t total;
    };
    // The total counts pieces, not money: 3 coal at 5 and 1 gold at 40 record 15 and 40 but report
    // 4. In the tutorial a kind pays 20 however many pieces were mined, so 7 and 2 pieces give 20
    // each and a total of 9.
    const Case cases[] = {
        {"3 coal and 1 gold",
         true,
         {{0, 5}, {3, 40}},
         {3, 0, 0, 1},
         {{"3", "15", "ore_coal"}, {"1", "40", "ore_gold"}},
         {15, 40},
         4},
        {"the tutorial pays 20 a kind",
         false,
         {},
         {7, 2},
         {{"7", "20", "ore_coal"}, {"2", "20", "ore_copper"}},
         {20, 20},
         9},
        {"nothing mined", true, {}, {}, {}, {}, 0},
        {"a fractional price is shown truncated",
         true,
         {{0, 2.5f}},
         {3},
         {{"3", "7", "ore_coal"}},
         {7.5f},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player().tutorialCompleted = c.tutorialCompleted;
        player().oreRewards.clear();
        // Prices stay in the session's configuration from one case to the next, so the last case
        // must replace coal's 5 with 2.5. Its 3 pieces then record 7.5 while the row shows 7.
        for (auto [index, price] : c.rewards) session->config().mineables[index].Reward = price;
        totals.clear();
        mine(c.mined);

        openTally();
        // With no rows to wait for, the total has to arrive during openTally itself, before a
        // single frame has run.
        if (c.rows.empty()) {
            EXPECT_EQ(totals, std::vector<std::int32_t>{0}) << "reported at once";
        }
        seconds(2);

        const std::vector<OreCostPanel*> rows = shownRows();
        ASSERT_EQ(rows.size(), c.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Compares pointers, so a skipped or reordered row fails even if its texts are right.
            EXPECT_EQ(rows[i], ui().OreCostPanels()[i]) << "rows are used in screen order";
            EXPECT_EQ(rows[i]->OreCount()->text, c.rows[i].count);
            EXPECT_EQ(rows[i]->Cost()->text, c.rows[i].cost);
            EXPECT_EQ(rows[i]->Icon()->sprite, c.rows[i].icon);
        }
        EXPECT_EQ(player().oreRewards, c.recorded);
        EXPECT_EQ(totals, std::vector<std::int32_t>{c.total});
        // Hides this case's rows so that the next case does not count them as its own.
        ui().HidePanels();
    }
}

TEST_F(OreTally, RowsComeEveryFifthOfASecondSlidingInFromTheLastRowsPlace) {
    player().tutorialCompleted = true;
    mine({1, 0, 1, 1});
    // The resting place must be read before the tally opens, since the first row is then moved to
    // the last row's place.
    const glm::vec2 home = ui().OreCostPanels()[0]->Widget()->worldPosition();
    openTally();
    // The first row shows without any frame having run; only the later ones wait.
    EXPECT_EQ(shownRows().size(), 1u);
    EXPECT_EQ(ui().OreCostPanels()[0]->Widget()->worldPosition(), ui().LastPanelPosition());
    seconds(0.1);
    EXPECT_EQ(shownRows().size(), 1u);
    seconds(0.2);  // 0.3 s
    EXPECT_EQ(shownRows().size(), 2u);
    EXPECT_EQ(ui().OreCostPanels()[0]->Widget()->worldPosition(), home);
    seconds(0.2);  // 0.5 s: the third row is in, the total waits for 0.2 s more
    EXPECT_EQ(shownRows().size(), 3u);
    EXPECT_TRUE(totals.empty());
    // At 0.7 s the total is out: one piece each of three kinds makes 3. The unmined second kind
    // took no row and no delay.
    seconds(0.2);
    EXPECT_EQ(totals, std::vector<std::int32_t>{3});
}

TEST_F(OreTally, TheExplosionOpensTheTallyTwoSecondsLater) {
    player().tutorialCompleted = true;
    mine({2});
    bus().get<drill::ExplodeDrillSignal>().dispatch();
    // Stops 0.1 s short of the delay; the next wait ends 0.1 s past it, early enough that only the
    // first row can be in.
    seconds(1.9);
    EXPECT_FALSE(ui().screen->activeSelf());
    EXPECT_TRUE(shownRows().empty());
    seconds(0.2);
    EXPECT_TRUE(ui().screen->activeSelf());
    EXPECT_EQ(shownRows().size(), 1u);
}

// Confirming while the rows are still coming in: the restart (and the reward animation it
// starts) must find every price recorded, and nothing may be added afterwards.
TEST_F(OreTally, ConfirmingEarlyFinishesTheTallyBeforeTheRestartAndCountsEachPriceOnce) {
    for (const char* button : {"Canvas/OreCostUI/Panel/OK", "Canvas/OreCostUI/Panel/Close"}) {
        SCOPED_TRACE(button);
        player().tutorialCompleted = false;
        player().oreRewards.clear();
        totals.clear();
        mine({1, 1, 1, 1});
        // The tutorial's money, which the restart's entry of tap-to-play gives again.
        player().wallet.SetMoney(20);
        // Taken after the wallet is set to the tutorial's 20, so the difference below holds
        // rewards alone.
        const float moneyBefore = player().wallet.CurrentMoney();
        std::vector<float> atRestart;
        std::size_t totalsAtRestart = 0;
        // Copies the state at the moment of the restart, because the rewards may be paid out and
        // cleared afterwards. The callback refers to locals of this pass through the loop, so it
        // has to be removed before the pass ends.
        const auto listener = bus().get<drill::RestartGameSignal>().addListener([&] {
            atRestart = player().oreRewards;
            totalsAtRestart = totals.size();
        });

        openTally();
        frames(1);
        // Proves that the click comes early: one of four rows is in and three are still due.
        ASSERT_EQ(shownRows().size(), 1u);
        ASSERT_TRUE(click(button));
        // All four prices are there although three rows had not appeared, at the tutorial's 20 a
        // kind.
        EXPECT_EQ(atRestart, (std::vector<float>{20, 20, 20, 20}));
        EXPECT_EQ(totalsAtRestart, 1u);
        EXPECT_TRUE(shownRows().empty());

        // Long enough for the rows that were still due to appear, had the confirmation not
        // cancelled them.
        seconds(2);
        // Whether the restart has paid the rewards out yet or not, they are there once.
        float pending = 0;
        for (float r : player().oreRewards) pending += r;
        // Four kinds at 20 make 80, whether still recorded, already in the wallet or split between
        // them. A price counted twice would give more.
        EXPECT_EQ(player().wallet.CurrentMoney() - moneyBefore + pending, 80);
        EXPECT_EQ(totals, std::vector<std::int32_t>{4});
        EXPECT_TRUE(shownRows().empty());
        bus().get<drill::RestartGameSignal>().removeListener(listener);
    }
}

}  // namespace
