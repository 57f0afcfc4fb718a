/*
 * Runs the pause before a dig: the tutorial flags in the player's data decide which screens open,
 * and a tap, or on the very first dig the state entry itself, leads to LaunchDrill. From there a
 * tween carries the drill to the dig point and its completion switches to the Game state, while a
 * routine plays the drilling animation alongside.
 */
#include "flow/TapToPlaySystem.h"

#include <stdexcept>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/Tweens.h"
#include "flow/UpgradesUI.h"
#include "framework/Bootstrap.h"
#include "framework/UIManager.h"
#include "ground/Drill.h"

namespace drill {

void TapToPlaySystem::OnInit() {
    // Checked once at start-up, since LaunchDrill uses both the drill and the first point without
    // a test.
    if (firstDigPoints.empty() || !game->drill)
        throw std::logic_error(
            "TapToPlaySystem: needs the drill loaded and a first dig point to throw it to");
    upgradesUI = UIManager::GetUIScreen<UpgradesUI>();
    keep(screen->OnTap.add([this] { LaunchDrill(); }));
}

void TapToPlaySystem::OnStateEnter() {
    if (!player->tutorialDrawStepComplete) {
        LaunchDrill();
    } else if (player->tutorialUpgradeStepComplete) {
        screen->Open();
        upgradesUI->Open();
    } else {
        // The tap screen stays closed until UpgradesSystem::Upgrade reports a purchase through
        // this signal.
        engine::SignalBus::of(engine()).get<UpgradeAnalyticsSignal>().addListener(
            this, &TapToPlaySystem::OnTutorialUpgrade);
        upgradesUI->Open();
    }
}

void TapToPlaySystem::OnTutorialUpgrade(UpgradeType, std::int32_t) {
    // Listens for one purchase only; later ones find the tap screen already open.
    engine::SignalBus::of(engine()).get<UpgradeAnalyticsSignal>().removeListener(
        this, &TapToPlaySystem::OnTutorialUpgrade);
    screen->Open();
}

void TapToPlaySystem::LaunchDrill() {
    screen->Close();
    upgradesUI->Close();
    // The landing, not a timer, starts the dig.
    engine::Tweens::of(engine())
        .jump(game->drill->transform(), firstDigPoints.front(), config->FirstDrillJumpPower, 1,
              config->FirstDrillJumpTime)
        .onComplete([this] { LaunchGame(); });
    startRoutine(Co_GroundDrill());
    engine::SignalBus::of(engine()).get<DrillLaunchedSignal>().dispatch();
}

engine::Routine TapToPlaySystem::Co_GroundDrill() {
    const float t = config->FirstDrillJumpTime;
    // With a jump of 1.5 s the animation goes on at 1 s, still in the air, and off at 1.75 s, a
    // quarter of a second after the landing.
    co_await engine::waitSeconds(t / 1.5f);
    if (engine::Animator* animator = game->drill->Animator()) animator->setBool(DrillKey, true);
    co_await engine::waitSeconds(t * 0.5f);
    // Fetched again, so no pointer is held across the wait.
    if (engine::Animator* animator = game->drill->Animator()) animator->setBool(DrillKey, false);
}

void TapToPlaySystem::LaunchGame() {
    Bootstrap::Instance()->ChangeGameState(GameStateID::Game);
}

}  // namespace drill
