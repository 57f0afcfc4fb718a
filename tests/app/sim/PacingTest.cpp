// The pacing figures from a handful of digs, and the pacing of the shipped designer files as the
// balancing bot plays them: a value change that breaks the pacing fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "app/SceneLayout.h"
#include "app/sim/Pacing.h"
#include "app/sim/Simulation.h"
#include "data/config/GameConfig.h"
#include "data/config/GameConfigLoader.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

// Small tables in which the first number is the price: two upgrades have two levels for 10 and 40,
// the third has one for 20. Everything is therefore maxed at levels {2, 2, 1}.
const std::vector<drill::UpgradeData> kTwo{{10, 1}, {40, 2}};
const std::vector<drill::UpgradeData> kOne{{20, 1}};
// Holds pointers to the vectors above, which must stay defined before it.
const drill::UpgradeTables kTables{&kTwo, &kTwo, &kOne};

// The part of a dig that the pacing figures depend on. A purchase is not stored; it shows as
// levels higher than those of the dig before.
struct Dig {
    std::array<int, 3> levels;
    std::int64_t earned, cheapestNext;
    bool finished = false;
    int blastPieces = 0;
};

// Fills whole records from the short form. Digs are numbered from 1 and the first is marked as the
// tutorial; both come from the size of the list, so they must be set before push_back.
std::vector<drill::DigRecord> play(const std::vector<Dig>& digs) {
    std::vector<drill::DigRecord> records;
    for (const Dig& d : digs) {
        drill::DigRecord r;
        r.dig = static_cast<int>(records.size()) + 1;
        r.tutorial = records.empty();
        r.levels = d.levels;
        r.earned = d.earned;
        r.cheapestNext = d.cheapestNext;
        r.finished = d.finished;
        r.blastPieces = d.blastPieces;
        records.push_back(r);
    }
    return records;
}

}  // namespace

TEST(Pacing, CountsTheDigsBetweenPurchasesFromTheFirstOrdinaryDigUntilAllIsMaxed) {
    const auto digs = play({
        {{0, 0, 0}, 40, 10},            // 1: the tutorial
        {{1, 0, 0}, 12, 10},            // 2: first ordinary dig
        {{1, 0, 0}, 9, 10},             // 3
        {{1, 1, 0}, 20, 20},            // 4: bought after 2 ordinary digs
        {{1, 1, 0}, 15, 20, false, 2},  // 5
        {{1, 1, 0}, 15, 20, false, 0},  // 6
        {{1, 1, 1}, 30, 40, true},      // 7: bought after 3 more; first finish
        {{2, 2, 1}, 45, 0, true},       // 8: all maxed, bought after 1
        {{2, 2, 1}, 45, 0, true},       // 9: nothing left to wait for
    });
    const drill::PacingFigures f = drill::measurePacing(digs, kTables);
    EXPECT_EQ(f.firstOrdinaryDig, 2);
    EXPECT_EQ(f.tutorialEarned, 40);
    EXPECT_EQ(f.firstOrdinaryEarned, 12);
    EXPECT_EQ(f.digsToFirstPurchase, 2);
    // Digs 2 and 3 pass before the purchase seen at dig 4, digs 4 to 6 before the one at dig 7,
    // and dig 7 before the last. The purchase seen at dig 2 belongs to the tutorial and opens the
    // count instead of adding a wait, and dig 9 adds none because nothing is left to buy.
    EXPECT_EQ(f.waits, (std::vector<int>{2, 3, 1}));
    EXPECT_DOUBLE_EQ(*f.medianWait, 2);
    EXPECT_EQ(f.longestWait, 3);
    EXPECT_EQ(f.firstFinishDig, 7);
    EXPECT_EQ(f.allMaxedDig, 8);
    EXPECT_DOUBLE_EQ(*f.earlyPayShare, 0.75) << "dig 5 and 6: 15 of 20";
    // Blasts are grouped by the explosion radius level, the third one. Digs that reached the
    // finish count no explosion, so level 1, held only in digs 7 to 9, gets no entry.
    ASSERT_EQ(f.blastsByLevel.size(), 1u) << "the digs at level 1 reached the finish";
    EXPECT_EQ(f.blastsByLevel.at(0).explosions, 6) << "the tutorial's dig and digs 2-6";
    // Counts explosions that caught something, not pieces: dig 5 caught two pieces and counts
    // once.
    EXPECT_EQ(f.blastsByLevel.at(0).caught, 1);
    EXPECT_FALSE(f.blastShareFromLevel3) << "no explosion from level 3 on";

    const std::string text = drill::formatPacing(f, {});
    EXPECT_NE(text.find("median 2.0, longest 3"), std::string::npos) << text;
    // The figures come from nine made-up digs, so maxing out at dig 8 falls far short of the
    // default range.
    EXPECT_NE(text.find("target missed: every upgrade maxed at dig 8 (120-200)"), std::string::npos)
        << text;
}

TEST(Pacing, TheSummaryCountsDigsAndPurchasesInTheRightNumber) {
    struct Case {
        std::optional<int> digsToFirstPurchase;
        std::size_t purchases;
        const char* expected;
    };
    // Only 1 takes the singular; 0 and a missing figure take the plural, and the missing figure is
    // printed as a dash. Each pair of values appears twice, once for each part of the text.
    for (const Case& c : {Case{1, 1, "after 1 ordinary dig; "}, Case{1, 1, "(1 purchase)"},
                          Case{2, 3, "after 2 ordinary digs; "}, Case{2, 3, "(3 purchases)"},
                          Case{std::nullopt, 0, "after - ordinary digs; "},
                          Case{std::nullopt, 0, "(0 purchases)"}}) {
        drill::PacingFigures f;
        f.digsToFirstPurchase = c.digsToFirstPurchase;
        // The number of purchases is the number of waits, so their values do not matter here.
        f.waits.assign(c.purchases, 2);
        const std::string text = drill::formatPacing(f, {});
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

TEST(Pacing, ARunThatEndsBeforeAllIsMaxedCountsItsOpenWaitAndMissesTheTargets) {
    // The levels change after the tutorial and then stay, so digs 2 to 5 form one wait that is
    // still open when the run ends.
    const auto digs = play({{{0, 0, 0}, 40, 10},
                            {{1, 0, 0}, 2, 10},
                            {{1, 0, 0}, 2, 10},
                            {{1, 0, 0}, 2, 10},
                            {{1, 0, 0}, 2, 10}});
    const drill::PacingFigures f = drill::measurePacing(digs, kTables);
    EXPECT_FALSE(f.digsToFirstPurchase);
    // The open wait of four digs is listed, so a player who is stuck does not look like one who
    // never waited. It still does not count as a purchase.
    EXPECT_EQ(f.waits, std::vector<int>{4});
    EXPECT_FALSE(f.allMaxedDig);
    const std::vector<std::string> missed = drill::missedTargets(f, {});
    ASSERT_FALSE(missed.empty());
    // A figure that was never reached misses its target and is shown as a dash; it is not skipped.
    EXPECT_EQ(missed.front(), "first purchase after the tutorial at dig - (at most 3)");
}

TEST(Pacing, TheFiguresOverSeedsAreEachFiguresMedian) {
    drill::PacingFigures a, b, c;
    // The median is taken for each figure separately, so the result need not match a single seed:
    // 4, 9, 5 give 5, which is c's, while 2, 3, 1.5 give 2, which is a's.
    a.longestWait = 4, b.longestWait = 9, c.longestWait = 5;
    a.medianWait = 2, b.medianWait = 3, c.medianWait = 1.5;
    a.firstFinishDig = 30, b.firstFinishDig = 40;  // c never reached it
    const drill::PacingFigures m = drill::medianOver({a, b, c});
    EXPECT_EQ(m.longestWait, 5);
    EXPECT_DOUBLE_EQ(*m.medianWait, 2);
    EXPECT_FALSE(m.firstFinishDig) << "a seed that never shows a figure leaves no median";
}

TEST(Pacing, TheStraightDownRouteIsHeldToTwiceTheOreRoutesTargets) {
    const drill::PacingTargets ore = drill::targetsFor(drill::RoutePolicy::NearestOre);
    const drill::PacingTargets down = drill::targetsFor(drill::RoutePolicy::StraightDown);
    EXPECT_EQ(down.longestWaitAtMost, 2 * ore.longestWaitAtMost);
    EXPECT_DOUBLE_EQ(down.medianWaitAtMost, 2 * ore.medianWaitAtMost);
    EXPECT_EQ(down.allMaxedTo, 2 * ore.allMaxedTo);
    // This target is a lower bound, so loosening it by the same factor means halving it, where the
    // upper bounds are doubled.
    EXPECT_DOUBLE_EQ(down.earlyPayShareAtLeast, ore.earlyPayShareAtLeast / 2);
    // Digs count from 1, so a lower bound of 1 is met by any finish.
    EXPECT_EQ(down.firstFinishFrom, 1) << "reaching the finish sooner is no fault";
}

// The shipped assets, played by the bot on its ore route (every target) and straight down
// (within twice the targets). Each seed is a test of its own, so they run side by side.
class ShippedPacing : public ::testing::TestWithParam<std::pair<drill::RoutePolicy, int>> {
protected:
    // Each test writes to a folder of its own, made before the run and removed after it.
    void SetUp() override { out = testing_support::freshTempDir("pacing"); }
    void TearDown() override { fs::remove_all(out); }
    fs::path out;
};

// Plays the bot through the real simulation, reads back the digs.csv it wrote and measures that,
// so the numbers pass through the same file a designer would look at.
TEST_P(ShippedPacing, MeetsTheTargets) {
    const auto [route, seed] = GetParam();
    drill::AppOptions options;
    options.assetsDir = std::string(DRILL_SOURCE_DIR) + "/assets";
    options.seed = static_cast<std::uint64_t>(seed);
    drill::SimulationOptions sim;
    // Runs past dig 200, the end of the default range for having every upgrade maxed, so a run
    // that is slightly late still shows the dig at which it got there.
    sim.digs = 210;
    sim.route = route;
    sim.outDir = out.string();
    options.simulate = sim;
    ASSERT_EQ(drill::runSimulation(options, ""), 0);

    std::ifstream in(out / "digs.csv");
    const auto digs = drill::readDigCsv(in, "digs.csv");
    // The price tables come from the same assets folder that the bot played with; with other
    // tables, "all maxed" would be judged against the wrong number of levels. The config must
    // outlive the tables that point into it.
    const drill::GameConfig config = drill::loadGameConfig(options.assetsDir + "/game_config.json");
    const drill::UpgradeTables tables{&config.lifetimeUpgrades, &config.miningUpgrades,
                                      &config.explosionRadiusUpgrades};
    const drill::PacingFigures f = drill::measurePacing(digs, tables);
    const drill::PacingTargets targets = drill::targetsFor(route);
    std::string missed;
    // Gathers every missed target before failing, so one run shows the whole effect of a changed
    // value.
    for (const std::string& m : drill::missedTargets(f, targets)) missed += "\n  " + m;
    EXPECT_TRUE(missed.empty()) << "seed " << seed << ":" << missed << "\n"
                                << drill::formatPacing(f, targets);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShippedPacing,
                         ::testing::Values(std::pair(drill::RoutePolicy::NearestOre, 1),
                                           std::pair(drill::RoutePolicy::NearestOre, 2),
                                           std::pair(drill::RoutePolicy::NearestOre, 3),
                                           std::pair(drill::RoutePolicy::StraightDown, 1)),
                         [](const auto& info) {
                             // Gives names such as OreRouteSeed1. GoogleTest requires them to be
                             // unique and made of letters and digits, so a new route needs a word
                             // of its own here or it would be named StraightDown.
                             return std::string(info.param.first == drill::RoutePolicy::NearestOre
                                                    ? "OreRoute"
                                                    : "StraightDown") +
                                    "Seed" + std::to_string(info.param.second);
                         });

TEST(Pacing, EachOreKindPaysMoreThanTheOneAboveAndMoreForItsDepth) {
    const std::string assets = std::string(DRILL_SOURCE_DIR) + "/assets";
    const drill::GameConfig config = drill::loadGameConfig(assets + "/game_config.json");
    const drill::SceneLayout layout = drill::loadSceneLayout(assets + "/default_scene.json");
    const auto& ore = config.mineables;
    // Two kinds are the least that can be compared, and this also keeps the division below from
    // meeting an empty list.
    ASSERT_GE(ore.size(), 2u);
    // Kind k fills the k-th band of the strip, from its top line down to the deepest line.
    const float band = std::abs(config.MaxMineableDepth) / static_cast<float>(ore.size());
    // Heights below the ground are negative; turning the sign makes both lines depths that grow
    // downwards.
    const float top = -layout.ore.left.y, bottom = -config.MaxMineableDepth;
    float pricePerDepth = 0;
    for (std::size_t k = 0; k < ore.size(); ++k) {
        const float from = top + band * static_cast<float>(k);
        // The bands are a full share of the maximum depth but start at the top line, so the last
        // would reach past the bottom and is cut there. With a top of 2, a bottom of 60 and three
        // kinds, the bands are 2-22, 22-42 and 42-60, with middles 12, 32 and 51.
        const float middle = (from + std::min(from + band, bottom)) / 2;
        if (k > 0) {
            EXPECT_GT(ore[k].Reward, ore[k - 1].Reward) << "kind " << k;
        }
        // A higher reward alone is not enough: the reward per unit of depth must rise as well. If
        // kind 0 paid 12 at depth 12, kind 1 at depth 32 would have to pay more than 32. The first
        // kind is compared with 0, so it must pay something.
        EXPECT_GT(ore[k].Reward / middle, pricePerDepth)
            << "kind " << k << " at depth " << middle << " is not worth the longer dive";
        pricePerDepth = ore[k].Reward / middle;
    }
}
