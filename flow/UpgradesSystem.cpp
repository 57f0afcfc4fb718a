/*
 * Sells the upgrades: a click on the screen leads to Upgrade, which pays from the wallet, raises
 * the level, recalculates the drill's statistics, saves and sends the signals. Levels are
 * zero-based indexes into each kind's table, with -1 for nothing bought, so the next purchase is
 * always level + 1. The screen is redrawn from the stored levels and the wallet by UpdateScreen,
 * which also runs on each change of money. OnInit has to fill the tables first, as the other
 * methods look them up.
 */
#include "flow/UpgradesSystem.h"

#include <algorithm>
#include <cstddef>

#include <fmt/format.h>

#include "data/config/GameConfig.h"
#include "data/config/UpgradeKinds.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/signals/SignalBus.h"
#include "framework/Bootstrap.h"
#include "ground/Drill.h"

namespace drill {

void UpgradesSystem::OnInit() {
    keep(screen->OnUpgradeButtonClick.add([this](UpgradeType t) { Upgrade(t); }));
    keep(screen->OnUpgradeRefused.add([this](UpgradeType t) { OnUpgradeRefused(t); }));
    keep(player->wallet.OnMoneyChange.add([this] { UpdateScreen(); }));
    // kind.table is a pointer to a member of the config, so a new kind needs an entry in
    // kUpgradeKinds and no code here.
    for (const UpgradeKind& kind : kUpgradeKinds) game->upgrades[kind.type] = config->*kind.table;
}

void UpgradesSystem::OnStateEnter() {
    LoadUpgrades();
    // Everything below is for the tutorial alone.
    if (player->tutorialCompleted) return;
    if (screen->TutorialFinger()) screen->TutorialFinger()->setActive(true);
    engine::SignalBus::of(engine()).get<UpgradeAnalyticsSignal>().addListener(
        this, &UpgradesSystem::DisableTutorialFinger);
    // Sets the wallet rather than adding to it, so entering the state again before the tutorial is
    // completed gives the same sum, not more.
    player->wallet.SetCurrentMoney(kTutorialMoney);
}

void UpgradesSystem::LoadUpgrades() {
    // A new player starts with each kind at -1, nothing bought.
    if (player->upgradeData.empty())
        for (UpgradeType type : kUpgradeTypes) player->upgradeData[type] = -1;

    const std::int32_t mining = LevelOf(UpgradeType::Mining);
    Drill* drill = game->drill;
    if (drill) {
        // The scene starts with the first model shown.
        if (mining >= 1 && !drill->Models().empty()) drill->Models().front()->setActive(false);
        drill->UpdateDrillModel(mining);
    }
    UpdateScreen();
}

void UpgradesSystem::ShowValues(UpgradeType type, float next) {
    // What the drill has now beside what the next level gives, in the player's units: seconds,
    // the drill's speed, the blast's radius.
    const DrillStats& now = player->drillStats ? *player->drillStats : config->baseDrillStats;
    switch (type) {
        case UpgradeType::Lifetime:
            screen->UpdateUpgradeValues(type, now.lifetime, next, " s");
            break;
        case UpgradeType::Mining:
            screen->UpdateUpgradeValues(type, now.damage, next, " m/s");
            break;
        case UpgradeType::ExplosionRadius:
            // The radius is kept in steps, so both numbers are multiplied for display; the other
            // two kinds are shown as stored.
            screen->UpdateUpgradeValues(type, now.explosionRadius * DrillStats::kExplosionStep,
                                        next * DrillStats::kExplosionStep, " m");
            break;
    }
}

void UpgradesSystem::OnUpgradeRefused(UpgradeType type) {
    auto table = game->upgrades.find(type);
    if (table == game->upgrades.end()) return;
    // LevelOf never returns less than -1, so the sum is never negative and the cast is harmless.
    const auto next = static_cast<std::size_t>(LevelOf(type) + 1);
    // A maxed kind only shakes: there is nothing to buy.
    const std::int32_t missing =
        next < table->second.size()
            ? std::max(0,
                       table->second[next].price - Wallet::truncate(player->wallet.CurrentMoney()))
            : 0;
    // At a price of 150 with 120 in the wallet this is 30. A missing amount of zero makes the card
    // shake without a note.
    screen->ShowMissing(type, missing);
    engine::SignalBus::of(engine()).get<UpgradeRefusedSignal>().dispatch(type, missing);
}

void UpgradesSystem::UpdateScreen() {
    for (const auto& [type, table] : game->upgrades) {
        // The level is an index, so the number owned is one more: level 2 in a table of 8 shows as
        // 3 of 8.
        screen->UpdateLevel(type, LevelOf(type) + 1, static_cast<int>(table.size()));
        const auto next = static_cast<std::int64_t>(LevelOf(type)) + 1;
        // Signed on purpose: an empty table gives 0 > -1 and counts as maxed, where an unsigned
        // size minus one would wrap to a huge number and let the lookup below run past the end. In
        // a table of 8, level 7 gives 8 > 7, maxed.
        if (next > static_cast<std::int64_t>(table.size()) - 1) {
            screen->SetUpgradeTextMaxState(type);
            screen->SetButtonToMaxLevelState(type);
            continue;
        }
        const UpgradeData& level = table[static_cast<std::size_t>(next)];
        screen->UpdatePrice(type, static_cast<float>(level.price));
        screen->UpdateButtonState(type, player->wallet.CanAfford(static_cast<float>(level.price)));
        ShowValues(type, level.value);
    }
}

void UpgradesSystem::Upgrade(UpgradeType type) {
    auto table = game->upgrades.find(type);
    if (table == game->upgrades.end()) return;  // not a kind this game sells
    const std::int32_t owned = LevelOf(type);
    const auto last = static_cast<std::int64_t>(table->second.size()) - 1;
    if (owned < last) {
        // A copy of all levels, put back if the payment fails. It also undoes an entry that the
        // assignment below may have added.
        const auto before = player->upgradeData;
        // The level is written first, so the refresh the payment raises shows the level after.
        player->upgradeData[type] = owned + 1;
        const float price =
            static_cast<float>(table->second[static_cast<std::size_t>(owned + 1)].price);
        if (player->wallet.TryRemoveMoney(price)) {
            engine().log().info(fmt::format("Bought {} level {} for {}", upgradeTypeName(type),
                                            owned + 1, Wallet::truncate(price)));
            // Statistics and model follow the new level before SaveGame, so that the save holds
            // the levels and the statistics that belong to them.
            UpdateDrillStats();
            if (type == UpgradeType::Mining) UpdateDrillModel();
            Bootstrap::Instance()->SaveGame();
            // The refresh the payment raised ran before the statistics changed.
            UpdateScreen();
            screen->PlayPurchase(type);
        } else {
            engine().log().warning("Not enough money for upgrade!");
            // Nothing was paid, so nothing is bought, and nothing may say otherwise: no effect,
            // no analytics event, no vibration, no tutorial step completed.
            player->upgradeData = before;
            return;
        }
    }

    Drill* drill = game->drill;
    const auto effect = static_cast<std::size_t>(type);
    // The kind's numeric value picks the effect, so the drill's effects must stand in the order of
    // UpgradeType. A list that is too short or an empty slot just means no effect.
    if (drill && effect < drill->UpgradeEffects().size() && drill->UpgradeEffects()[effect])
        drill->UpgradeEffects()[effect]->play();
    auto& bus = engine::SignalBus::of(engine());
    // Sent after the purchase is complete, since listeners move the tutorial on: one hides the
    // finger, another opens the tap screen.
    bus.get<UpgradeAnalyticsSignal>().dispatch(type, LevelOf(type));
    bus.get<VibrateSignal>().dispatch();
}

void UpgradesSystem::UpdateDrillStats() {
    if (!player->drillStats) return;
    DrillStats& stats = *player->drillStats;
    // Each statistic is set from its table, not added to, so running this again changes nothing.
    for (const UpgradeKind& kind : kUpgradeKinds) {
        const std::int32_t level = LevelOf(kind.type);
        auto table = game->upgrades.find(kind.type);
        // A kind not yet bought keeps the value the statistics already have.
        if (level < 0 || table == game->upgrades.end() || table->second.empty()) continue;
        // A stored level beyond a table that has since grown shorter owns its last entry.
        const std::size_t index =
            std::min(static_cast<std::size_t>(level), table->second.size() - 1);
        stats.*kind.stat = table->second[index].value;
    }
}

void UpgradesSystem::UpdateDrillModel() {
    if (game->drill) game->drill->UpdateDrillModel(LevelOf(UpgradeType::Mining));
}

void UpgradesSystem::DisableTutorialFinger(UpgradeType, std::int32_t) {
    // Only the first purchase matters, so the listener takes itself off the signal.
    engine::SignalBus::of(engine()).get<UpgradeAnalyticsSignal>().removeListener(
        this, &UpgradesSystem::DisableTutorialFinger);
    if (screen->TutorialFinger()) screen->TutorialFinger()->setActive(false);
}

std::int32_t UpgradesSystem::LevelOf(UpgradeType type) const {
    // Looks up with find, so that asking for a level never adds an entry to the player's data.
    auto it = player->upgradeData.find(type);
    // Below -1 means nothing bought, as -1 does.
    return it == player->upgradeData.end() ? -1 : std::max<std::int32_t>(it->second, -1);
}

}  // namespace drill
