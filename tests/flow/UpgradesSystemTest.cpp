// Buying drill upgrades between digs, on the real default scene and its upgrades screen.

#include <gtest/gtest.h>

#include <vector>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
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
    const std::string& level(UpgradeType t) {
        return ui().upgradeButtons.at(t)->parts.levelText->text;
    }
    // The value label as the card shows it: what the drill has, then what the next level gives.
    static std::string shows(float now, float next, const char* unit) {
        return engine::formatPlain(now) + " \u2192 " + engine::formatPlain(next) + unit;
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
    const auto& times = config.lifetimeUpgrades;
    const auto& powers = config.miningUpgrades;
    const auto& blasts = config.explosionRadiusUpgrades;
    const drill::DrillStats& base = config.baseDrillStats;
    const float step = drill::DrillStats::kExplosionStep;
    EXPECT_EQ(price(UpgradeType::Lifetime), std::to_string(times[0].price));
    EXPECT_EQ(value(UpgradeType::Lifetime), shows(base.lifetime, times[0].value, " s"));
    EXPECT_EQ(level(UpgradeType::Lifetime), "0/" + std::to_string(times.size()));
    EXPECT_EQ(price(UpgradeType::Mining), std::to_string(powers[0].price));
    EXPECT_EQ(value(UpgradeType::Mining), shows(base.damage, powers[0].value, " m/s"));
    EXPECT_EQ(value(UpgradeType::ExplosionRadius),
              shows(base.explosionRadius * step, blasts[0].value * step, " m"));

    // The tutorial gives its money on every entry, whatever the wallet held: enough for the
    // first level of time and no more.
    player().wallet.SetMoney(500);
    enter(drill::GameStateID::TapToPlay);
    const float tutorialMoney = player().wallet.CurrentMoney();
    EXPECT_LT(tutorialMoney, 500);
    EXPECT_TRUE(buyable(UpgradeType::Lifetime));
    ASSERT_TRUE(ui().TutorialFinger()->activeSelf());

    recordSignals();
    upgrades_().Upgrade(UpgradeType::Lifetime);
    EXPECT_EQ(player().wallet.CurrentMoney(), tutorialMoney - times[0].price);
    EXPECT_EQ(player().upgradeData[UpgradeType::Lifetime], 0);
    EXPECT_EQ(player().drillStats->lifetime, times[0].value);
    EXPECT_EQ(player().drillStats->damage, config.baseDrillStats.damage);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(upgrades, (decltype(upgrades){{UpgradeType::Lifetime, 0}}));
    EXPECT_EQ(vibrations, 1);
    EXPECT_FALSE(ui().TutorialFinger()->activeSelf());
    EXPECT_TRUE(game().drill->UpgradeEffects()[0]->isPlaying());
    // The card shows the level bought, and the next one beside the value the drill now has.
    EXPECT_EQ(price(UpgradeType::Lifetime), std::to_string(times[1].price));
    EXPECT_EQ(value(UpgradeType::Lifetime), shows(times[0].value, times[1].value, " s"));
    EXPECT_EQ(level(UpgradeType::Lifetime), "1/" + std::to_string(times.size()));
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
    EXPECT_EQ(value(UpgradeType::Lifetime),
              shows(session->config().baseDrillStats.lifetime, 11.5f, " s"));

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
    // One short of the first mining level: the screen would not have offered it.
    const std::int32_t cost = session->config().miningUpgrades.at(0).price;
    playWith(static_cast<float>(cost - 1), {});
    recordSignals();
    const drill::DrillStats stats = *player().drillStats;
    upgrades_().Upgrade(UpgradeType::Mining);
    EXPECT_TRUE(log->contains("Not enough money for upgrade!"));
    EXPECT_EQ(player().upgradeData[UpgradeType::Mining], -1);
    EXPECT_EQ(player().wallet.CurrentMoney(), cost - 1);
    EXPECT_EQ(*player().drillStats, stats);
    EXPECT_EQ(shownModels(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(price(UpgradeType::Mining), std::to_string(cost));
    // Nothing reports a purchase that did not happen: analytics, the tutorial's upgrade step,
    // the vibration and the effect all stay quiet.
    EXPECT_TRUE(upgrades.empty());
    EXPECT_EQ(vibrations, 0);
    EXPECT_FALSE(game().drill->UpgradeEffects()[1]->isPlaying());
}

TEST_F(Upgrades, APressOnACardTheWalletCannotPayShakesItAndSaysWhatIsMissing) {
    start();
    const auto& powers = session->config().miningUpgrades;
    playWith(static_cast<float>(powers[0].price - 7), {});
    engine::Tweens::of(engine()).killAll();  // the first dig's jump would end the shop's visit
    ASSERT_FALSE(buyable(UpgradeType::Mining));
    std::vector<std::pair<UpgradeType, std::int32_t>> refused;
    engine::SignalBus::of(engine()).get<drill::UpgradeRefusedSignal>().addListener(
        [&](UpgradeType t, std::int32_t missing) {
            refused.push_back({t, missing});
        });
    drill::UpgradeButton& card = *ui().upgradeButtons.at(UpgradeType::Mining);
    const engine::Rect before = card.Button()->rect;
    const glm::vec2 at = card.Button()->worldRect().center();

    engine().input().press(at);
    frames(1);
    engine().input().release(at);
    frames(3);
    EXPECT_EQ(refused, (decltype(refused){{UpgradeType::Mining, 7}}));
    EXPECT_EQ(player().upgradeData[UpgradeType::Mining], -1);  // the press buys nothing
    ASSERT_TRUE(card.parts.missingText->gameObject().activeSelf());
    EXPECT_EQ(card.parts.missingText->text, "need 7 more");
    EXPECT_NE(card.Button()->rect.x, before.x);  // shaking
    frames(120);
    EXPECT_FALSE(card.parts.missingText->gameObject().activeSelf());
    EXPECT_EQ(card.Button()->rect.x, before.x);
    EXPECT_FALSE(buyable(UpgradeType::Mining));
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
