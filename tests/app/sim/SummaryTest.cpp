/*
 * Feeds made-up dig records to summarize() and checks what it works out from the levels and the
 * money, then looks for single lines in the text formatSummary() makes of it. A purchase shows
 * only as a level that is higher than in the dig before.
 */
#include <gtest/gtest.h>

#include "app/sim/Summary.h"

namespace {

const std::vector<drill::UpgradeData> kTwo{{10, 1}, {30, 2}};
const std::vector<drill::UpgradeData> kOne{{20, 1}};
// In the order of a record's levels, the tables are used up at levels 2, 2 and 1.
const drill::UpgradeTables kTables{&kTwo, &kTwo, &kOne};

// Earnings and depth follow from the dig's number, so dig 1 has depth 2 and dig 12 earned 12.
drill::DigRecord dig(int n, std::array<int, 3> levels, std::int64_t money) {
    drill::DigRecord r;
    r.dig = n;
    r.levels = levels;
    r.money = money;
    r.earned = n;
    r.depth = 2 * n;
    return r;
}

}  // namespace

TEST(Summary, NamesTheDigEachTableIsMaxedAndTheLongestStretchWithoutAPurchase) {
    // Digs 3 to 6 share the levels 1, 1, 0, and the stretch counts from the first dig that shows
    // them. Dig 7 then shows two purchases, Lifetime for 30 and ExplosionRadius for 20.
    const std::vector<drill::DigRecord> digs{
        dig(1, {0, 0, 0}, 10),  dig(2, {1, 0, 0}, 5),   dig(3, {1, 1, 0}, 12),
        dig(4, {1, 1, 0}, 20),  dig(5, {1, 1, 0}, 26),  dig(6, {1, 1, 0}, 29),
        dig(7, {2, 1, 1}, 3),   dig(8, {2, 2, 1}, 0),   dig(9, {2, 2, 1}, 30),
        dig(10, {2, 2, 1}, 60), dig(11, {2, 2, 1}, 90), dig(12, {2, 2, 1}, 120),
    };
    const drill::SimulationSummary s = drill::summarize(digs, kTables);
    EXPECT_EQ(s.maxedAtDig[0], 7);
    EXPECT_EQ(s.maxedAtDig[1], 8);
    EXPECT_EQ(s.maxedAtDig[2], 7);
    // Digs 9-12 bought nothing too, but there was nothing left to buy.
    EXPECT_EQ(s.slowest.firstDig, 3);
    EXPECT_EQ(s.slowest.lastDig, 6);
    EXPECT_EQ(s.slowest.moneyBefore, 12);
    EXPECT_EQ(s.slowest.moneyAfter, 29);
    ASSERT_TRUE(s.slowest.waitingFor);
    EXPECT_EQ(s.slowest.waitingFor->type, drill::UpgradeType::ExplosionRadius)
        << "the cheaper of the two levels bought after it";
    EXPECT_EQ(s.slowest.waitingFor->price, 20);
    EXPECT_DOUBLE_EQ(s.depthFirst, 2);
    EXPECT_DOUBLE_EQ(s.earnedLast, 12);

    const std::string text = drill::formatSummary(s);
    EXPECT_NE(text.find("Lifetime         maxed at dig 7"), std::string::npos) << text;
    EXPECT_NE(text.find("digs 3-6 (4 digs) bought nothing; money 12 -> 29, then "
                        "ExplosionRadius for 20"),
              std::string::npos)
        << text;
}

TEST(Summary, ARunThatEndsStalledSaysSoAndNamesTheTablesLeft) {
    // The levels never change, so all three digs form the stretch and no later purchase can end
    // it.
    const std::vector<drill::DigRecord> digs{dig(1, {1, 0, 0}, 0), dig(2, {1, 0, 0}, 4),
                                             dig(3, {1, 0, 0}, 8)};
    const drill::SimulationSummary s = drill::summarize(digs, kTables);
    EXPECT_EQ(s.slowest.length(), 3);
    EXPECT_FALSE(s.slowest.waitingFor);
    EXPECT_FALSE(s.maxedAtDig[0]);
    EXPECT_NE(drill::formatSummary(s).find("Mining           not maxed: level 0 of 2"),
              std::string::npos);
}
