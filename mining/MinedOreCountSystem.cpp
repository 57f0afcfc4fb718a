/*
 * Turns the ore counters of a dig into prices, rows and a reported total. OnInit creates the
 * counters in game->minedOre, MiningSystem raises them, and OnStateEnter sets them back to zero.
 * After the explosion a routine waits, opens the screen and starts a second routine that calls
 * LaunchNextPanel once per row. All progress lives in tally, so the OK button can stop that
 * routine at any row and finish the same tally in a plain loop.
 */
#include "mining/MinedOreCountSystem.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/records/MineableType.h"
#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/NumberFormat.h"
#include "framework/Bootstrap.h"
#include "framework/UIManager.h"
#include "mining/OreCostPanel.h"

namespace drill {

namespace {

// During the tutorial every mined kind pays the same, however many pieces it had.
constexpr float kTutorialPricePerKind = 20;
constexpr float kPanelInterval = 0.2f;
constexpr float kExplosionToTally = 2.0f;

}  // namespace

void MinedOreCountSystem::OnInit() {
    // Rows are handed out by position, so there must be as many as kinds: 5 kinds need 5 rows, and
    // an empty configuration still needs 1.
    if (screen->OreCostPanels().size() < std::max<std::size_t>(1, config->mineables.size()))
        throw std::runtime_error(fmt::format(
            "MinedOreCountSystem: the tally screen has {} rows for {} ore kinds; it needs a row "
            "per kind (and at least one)",
            screen->OreCostPanels().size(), config->mineables.size()));
    game->minedOre = std::vector<std::int32_t>(config->mineables.size(), 0);
    keep(screen->OnOkButtonClick.add([this] { OnOkButtonClick(); }));
    auto& bus = engine::SignalBus::of(engine());
    restartGameSignal = &bus.get<RestartGameSignal>();
    extractedResourcesSignal = &bus.get<ExtractedResourcesAnalyticsSignal>();
    bus.get<ExplodeDrillSignal>().addListener(this, &MinedOreCountSystem::OnDrillExplosion);
    bus.get<LaunchOreCostScreenSignal>().addListener(this,
                                                     &MinedOreCountSystem::LaunchPanelsAnimation);
}

// Only the values are reset. The size set in OnInit stays, because a counter's index is its kind's
// index in config->mineables.
void MinedOreCountSystem::OnStateEnter() {
    if (game->minedOre) std::fill(game->minedOre->begin(), game->minedOre->end(), 0);
}

// The handle is kept so that OnOkButtonClick can cancel a tally that is still waiting to open.
void MinedOreCountSystem::OnDrillExplosion() {
    openRoutine = startRoutine(Co_UpdateAndOpenUI());
}

// Starts the rows at once, without the wait and without opening the screen. The handle goes into
// the same panelsRoutine as on the other path, so the OK button can stop either.
void MinedOreCountSystem::LaunchPanelsAnimation() {
    panelsRoutine = startRoutine(Co_PanelsAnimation());
}

engine::Routine MinedOreCountSystem::Co_UpdateAndOpenUI() {
    co_await engine::waitSeconds(kExplosionToTally);
    UIManager::OpenScreen<OreCostUI>();
    panelsRoutine = startRoutine(Co_PanelsAnimation());
}

engine::Routine MinedOreCountSystem::Co_PanelsAnimation() {
    BeginTally();
    while (LaunchNextPanel(true)) co_await engine::waitSeconds(kPanelInterval);
    EndTally();
}

void MinedOreCountSystem::BeginTally() {
    tally = Tally{};
    tally.running = true;
    screen->ShowNothingMined(false);
    screen->ShowTotal(0);
}

bool MinedOreCountSystem::LaunchNextPanel(bool animate) {
    const std::vector<std::int32_t>& mined = *game->minedOre;
    const std::size_t kinds = std::min(mined.size(), config->mineables.size());
    while (tally.i < kinds) {
        // The index moves on before the kind is handled, so a later call, from the routine or from
        // the OK button, cannot price the same kind twice.
        const std::size_t kind = tally.i++;
        const std::int32_t n = mined[kind];
        tally.allMinedOre += n;
        const MineableTemplate& ore = config->mineables[kind];
        // Three pieces with a Reward of 5 pay 15; before the tutorial is completed they pay the
        // flat 20. A kind without pieces also gets a price here, so the test for zero has to come
        // before the price is recorded.
        const float price =
            player->tutorialCompleted ? ore.Reward * static_cast<float>(n) : kTutorialPricePerKind;
        if (n == 0) continue;

        player->oreRewards.push_back(price);
        // Each price is truncated before it is added, so the total matches the sum of the numbers
        // on the rows. The recorded price keeps its fraction.
        tally.total += Wallet::truncate(price);
        screen->ShowTotal(tally.total);
        if (!tally.summary.empty()) tally.summary += ", ";
        tally.summary +=
            fmt::format("{} {} for {}", n, mineableTypeName(ore.Type), engine::formatPlain(price));
        const auto& panels = screen->OreCostPanels();
        // Rows fill from the top without holes: if only kinds 0 and 3 were mined, they take rows 0
        // and 1. The count also rises when no row is shown, as EndTally uses it to tell whether
        // anything was mined.
        const auto slot = static_cast<std::size_t>(tally.launchedPanels++);
        if (animate && slot < panels.size()) {
            OreCostPanel& panel = *panels[slot];
            panel.gameObject().setActive(true);
            panel.SetIcon(ore.Icon);
            screen->LaunchPanel(panel, n, Wallet::truncate(price));
            engine::SignalBus::of(engine()).get<OreCostPanelSignal>().dispatch(
                static_cast<std::int32_t>(kind));
        }
        return true;
    }
    return false;
}

void MinedOreCountSystem::EndTally() {
    tally.running = false;
    if (tally.launchedPanels == 0) screen->ShowNothingMined(true);
    engine().log().info(
        fmt::format("Ore tally: {} ({} {})",
                    tally.summary.empty() ? std::string("nothing mined") : tally.summary,
                    tally.allMinedOre, tally.allMinedOre == 1 ? "piece" : "pieces"));
    extractedResourcesSignal->dispatch(tally.allMinedOre);
}

void MinedOreCountSystem::OnOkButtonClick() {
    // A tally confirmed before its rows are all in is finished now, without the rows: the
    // restart below starts the reward animation, which must find every price recorded.
    if (tally.running) {
        // Left alive, the routine would wake after its wait, find no kind left and call EndTally a
        // second time, reporting the dig twice.
        stopRoutine(panelsRoutine);
        while (LaunchNextPanel(false)) {
        }
        EndTally();
    }
    // This dig's tally is confirmed; one still waiting to open would count its ore twice.
    stopRoutine(openRoutine);
    // The prices are paid a moment later, by the reward's animation; stored now, they survive
    // a game closed in that moment and are paid at the next start.
    if (Bootstrap* bootstrap = Bootstrap::Instance()) bootstrap->SaveGame();
    restartGameSignal->dispatch();
    screen->HidePanels();
}

}  // namespace drill
