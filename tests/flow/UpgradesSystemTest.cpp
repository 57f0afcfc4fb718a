// Buying drill upgrades between digs, on the real default scene and its upgrades screen.

#include <gtest/gtest.h>

#include <vector>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/UpgradeButton.h"
#include "flow/UpgradesSystem.h"
#include "flow/UpgradesUI.h"
#include "ground/Drill.h"
#include "tests/flow/FlowFixture.h"

namespace {

using drill::UpgradeType;

class Upgrades : public flow_testing::FlowFixture {
protected:
    drill::UpgradesSystem& upgrades_() { return system<drill::UpgradesSystem>(); }
    drill::UpgradesUI& ui() { return screen<drill::UpgradesUI>(); }
    const std::string& value(UpgradeType t) { return ui().upgradeTexts.at(t)->text; }
    const std::string& price(UpgradeType t) {
        return ui().upgradeButtons.at(t)->parts.priceText->text;
    }
    bool buyable(UpgradeType t) { return ui().upgradeButtons.at(t)->Button()->interactable; }
    std::vector<bool> shownModels() {
        std::vector<bool> shown;
        for (auto* m : game().drill->Models()) shown.push_back(m->activeSelf());
        return shown;
    }
    // Normal play from here on, with this much money and these levels.
    void playWith(float money, std::map<UpgradeType, std::int32_t> levels) {
        finishTutorial();
        player().upgradeData = std::move(levels);
        player().wallet.SetMoney(money);
        enter(drill::GameStateID::TapToPlay);
    }
};

TEST_F(Upgrades, AFreshRecordOffersLevelZeroOfEveryKindAndTheTutorialMoneyBuysExactlyOne) {
    start();
    const drill::GameConfig& config = session->config();
    EXPECT_EQ(player().upgradeData,
              (std::map<UpgradeType, std::int32_t>{{UpgradeType::Lifetime, -1},
                                                   {UpgradeType::Mining, -1},
                                                   {UpgradeType::ExplosionRadius, -1}}));
    EXPECT_EQ(*player().drillStats, config.baseDrillStats);
    EXPECT_EQ(shownModels(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(price(UpgradeType::Lifetime), "20");
    EXPECT_EQ(value(UpgradeType::Lifetime), "12");
    EXPECT_EQ(price(UpgradeType::Mining), "25");
    EXPECT_EQ(value(UpgradeType::Mining), "2.5");
    EXPECT_EQ(value(UpgradeType::ExplosionRadius), "3.5");

    // The tutorial gives 20 on every entry, whatever the wallet held: exactly the first price.
    player().wallet.SetMoney(500);
    enter(drill::GameStateID::TapToPlay);
    EXPECT_EQ(player().wallet.CurrentMoney(), 20);
    EXPECT_TRUE(buyable(UpgradeType::Lifetime));
    EXPECT_FALSE(buyable(UpgradeType::Mining));
    ASSERT_TRUE(ui().TutorialFinger()->activeSelf());

    recordSignals();
    upgrades_().Upgrade(UpgradeType::Lifetime);
    EXPECT_EQ(player().wallet.CurrentMoney(), 0);
    EXPECT_EQ(player().upgradeData[UpgradeType::Lifetime], 0);
    EXPECT_EQ(player().drillStats->lifetime, 12);
    EXPECT_EQ(player().drillStats->damage, config.baseDrillStats.damage);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(upgrades, (decltype(upgrades){{UpgradeType::Lifetime, 0}}));
    EXPECT_EQ(vibrations, 1);
    EXPECT_FALSE(ui().TutorialFinger()->activeSelf());
    EXPECT_TRUE(game().drill->UpgradeEffects()[0]->isPlaying());
    // The refresh the payment raised already shows the level after.
    EXPECT_EQ(price(UpgradeType::Lifetime), "45");
    EXPECT_EQ(value(UpgradeType::Lifetime), "14");
    EXPECT_FALSE(buyable(UpgradeType::Lifetime));
}

TEST_F(Upgrades, AOneLevelTableEndsInMaxAndAnEmptyOneIsMaxFromTheStart) {
    session->config().lifetimeUpgrades = {{15, 11.5f}};
    session->config().miningUpgrades = {};
    start();
    playWith(100, {});
    EXPECT_EQ(value(UpgradeType::Mining), "MAX");
    EXPECT_EQ(price(UpgradeType::Mining), "MAX");
    EXPECT_FALSE(buyable(UpgradeType::Mining));
    EXPECT_EQ(price(UpgradeType::Lifetime), "15");
    EXPECT_EQ(value(UpgradeType::Lifetime), "11.5");

    recordSignals();
    upgrades_().Upgrade(UpgradeType::Lifetime);
    EXPECT_EQ(player().drillStats->lifetime, 11.5f);
    EXPECT_EQ(value(UpgradeType::Lifetime), "MAX");
    EXPECT_EQ(price(UpgradeType::Lifetime), "MAX");
    EXPECT_FALSE(buyable(UpgradeType::Lifetime));
    EXPECT_EQ(ui().upgradeButtons.at(UpgradeType::Lifetime)->parts.moneyIcon->color,
              ui().upgradeButtons.at(UpgradeType::Lifetime)->parts.disabledMoneySprite.color);

    // At the last level (or with nothing to buy) a call changes no level, statistic, money or
    // save, but still plays the effect and sends both signals with the unchanged level.
    const drill::DrillStats stats = *player().drillStats;
    upgrades_().Upgrade(UpgradeType::Lifetime);
    upgrades_().Upgrade(UpgradeType::Mining);
    EXPECT_EQ(player().upgradeData[UpgradeType::Lifetime], 0);
    EXPECT_EQ(player().upgradeData[UpgradeType::Mining], -1);
    EXPECT_EQ(*player().drillStats, stats);
    EXPECT_EQ(player().wallet.CurrentMoney(), 85);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(upgrades, (decltype(upgrades){{UpgradeType::Lifetime, 0},
                                            {UpgradeType::Lifetime, 0},
                                            {UpgradeType::Mining, -1}}));
    EXPECT_EQ(vibrations, 3);
    EXPECT_TRUE(game().drill->UpgradeEffects()[1]->isPlaying());
}

TEST_F(Upgrades, ARefusedPaymentBuysNothing) {
    start();
    playWith(24, {});
    recordSignals();
    const drill::DrillStats stats = *player().drillStats;
    upgrades_().Upgrade(UpgradeType::Mining);  // costs 25: the screen would not have offered it
    EXPECT_TRUE(log->contains("Not enough money for upgrade!"));
    EXPECT_EQ(player().upgradeData[UpgradeType::Mining], -1);
    EXPECT_EQ(player().wallet.CurrentMoney(), 24);
    EXPECT_EQ(*player().drillStats, stats);
    EXPECT_EQ(shownModels(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(price(UpgradeType::Mining), "25");
    // Nothing reports a purchase that did not happen: analytics, the tutorial's upgrade step,
    // the vibration and the effect all stay quiet.
    EXPECT_TRUE(upgrades.empty());
    EXPECT_EQ(vibrations, 0);
    EXPECT_FALSE(game().drill->UpgradeEffects()[1]->isPlaying());
}

TEST_F(Upgrades, BuyingThroughTheScreenStopsWhereTheMoneyEnds) {
    start();
    playWith(50, {});
    ASSERT_TRUE(isOpen("UpgradesUI"));
    EXPECT_TRUE(click("Canvas/UpgradesUI/Panel/ExplosionRadius"));  // 30
    EXPECT_EQ(player().drillStats->explosionRadius, 3.5f);
    EXPECT_FALSE(click("Canvas/UpgradesUI/Panel/ExplosionRadius"));  // 60 > 20 left
    EXPECT_TRUE(click("Canvas/UpgradesUI/Panel/Lifetime"));          // exactly 20
    EXPECT_EQ(player().wallet.CurrentMoney(), 0);
    EXPECT_FALSE(buyable(UpgradeType::Mining));
    EXPECT_FALSE(buyable(UpgradeType::Lifetime));
}

// Which drill models are shown after entering tap-to-play with a stored mining level, starting
// from the scene's first model only. Level m shows model m + 1, capped at the last.
struct ModelCase {
    std::int32_t miningLevel;
    std::vector<bool> shown;
};

class UpgradesModels : public Upgrades, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(UpgradesModels, TheDrillShowsTheModelOfItsMiningLevel) {
    start();
    for (auto* m : game().drill->Models()) m->setActive(m == game().drill->Models().front());
    playWith(0, {{UpgradeType::Mining, GetParam().miningLevel}});
    EXPECT_EQ(shownModels(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Levels, UpgradesModels,
                         ::testing::Values(ModelCase{-1, {true, false, false, false}},
                                           ModelCase{0, {false, true, false, false}},
                                           ModelCase{2, {false, false, false, true}},
                                           ModelCase{7, {false, false, false, true}}));

TEST_F(Upgrades, BuyingMiningMovesTheDrillToItsNextModel) {
    start();
    playWith(1000, {{UpgradeType::Mining, 2}});
    upgrades_().Upgrade(UpgradeType::Mining);  // level 3 with four models: the last stays
    EXPECT_EQ(shownModels(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(player().drillStats->damage, 4.0f);
}

}  // namespace
