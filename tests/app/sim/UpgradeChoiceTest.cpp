/*
 * Checks which upgrade is bought next, given the price tables, the levels held and the money. A
 * level here is the index of the last entry bought, with -1 or no entry meaning none, so the next
 * price stands at level + 1. This differs from a count of levels, where 0 would mean none.
 */
#include <gtest/gtest.h>

#include "app/sim/UpgradeChoice.h"

namespace {

using drill::UpgradeType;

const std::vector<drill::UpgradeData> kLifetime{{20, 12}, {45, 14}};
const std::vector<drill::UpgradeData> kMining{{25, 2.5f}, {55, 3}};
const std::vector<drill::UpgradeData> kRadius{{20, 3.5f}};
const drill::UpgradeTables kTables{&kLifetime, &kMining, &kRadius};

}  // namespace

TEST(UpgradeChoice, TheCheapestRuleBuysTheLowestPriceTheMoneyCovers) {
    struct Case {
        const char* what;
        float money;
        std::map<UpgradeType, std::int32_t> levels;
        std::optional<UpgradeType> bought;
    };
    // In the third case Lifetime at 0 would next cost 45, while Mining and ExplosionRadius start
    // at 25 and 20, so 25 buys ExplosionRadius.
    const Case cases[] = {
        {"nothing affordable", 19.9f, {}, std::nullopt},
        {"a tie goes to the kind listed first", 20, {}, UpgradeType::Lifetime},
        {"a missing level counts as none bought",
         25,
         {{UpgradeType::Lifetime, 0}},
         UpgradeType::ExplosionRadius},
        {"a used-up table is skipped",
         30,
         {{UpgradeType::Lifetime, 0}, {UpgradeType::Mining, -1}, {UpgradeType::ExplosionRadius, 0}},
         UpgradeType::Mining},
        {"the dearer level waits while a cheaper one is affordable",
         60,
         {{UpgradeType::Lifetime, 0}, {UpgradeType::Mining, -1}, {UpgradeType::ExplosionRadius, 0}},
         UpgradeType::Mining},
        {"everything bought",
         1000,
         {{UpgradeType::Lifetime, 1}, {UpgradeType::Mining, 1}, {UpgradeType::ExplosionRadius, 0}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto offer =
            drill::chooseUpgrade(drill::UpgradeRule::Cheapest, kTables, c.levels, c.money);
        // Must stop the test on a mismatch, because c.bought is dereferenced below whenever there
        // is an offer.
        ASSERT_EQ(offer.has_value(), c.bought.has_value()) << c.what;
        if (offer) {
            EXPECT_EQ(offer->type, *c.bought) << c.what;
        }
    }
}

TEST(UpgradeChoice, TheNextLevelOfAKindCarriesItsPrice) {
    const std::map<UpgradeType, std::int32_t> levels{{UpgradeType::Lifetime, 0}};
    EXPECT_EQ(drill::nextLevel(kTables, levels, UpgradeType::Lifetime)->price, 45);
    EXPECT_EQ(drill::nextLevel(kTables, levels, UpgradeType::Mining)->price, 25);
    // Anything below -1 is no valid level, and gives no offer rather than a lookup outside the
    // table.
    const std::map<UpgradeType, std::int32_t> broken{{UpgradeType::Mining, -7}};
    EXPECT_FALSE(drill::nextLevel(kTables, broken, UpgradeType::Mining));
}
