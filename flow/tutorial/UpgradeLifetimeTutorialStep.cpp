/*
 * Waits for one UpgradeAnalyticsSignal and takes it, whatever its type or level, as the end of the
 * step. OnBegin() subscribes, OnUpgrade() calls the base class's Complete(), and that leads to
 * OnComplete(), which updates the player record, saves, unsubscribes and reports to analytics.
 */
#include "flow/tutorial/UpgradeLifetimeTutorialStep.h"

#include "data/records/PlayerData.h"
#include "data/signals/AnalyticsConstants.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/signals/SignalBus.h"
#include "flow/tutorial/TutorialSystem.h"
#include "framework/Bootstrap.h"

namespace drill {

void UpgradeLifetimeTutorialStep::OnBegin() {
    engine::SignalBus::of(system->engine())
        .get<UpgradeAnalyticsSignal>()
        .addListener(this, &UpgradeLifetimeTutorialStep::OnUpgrade, 0);
}

void UpgradeLifetimeTutorialStep::OnUpgrade(UpgradeType /*type*/, std::int32_t /*level*/) {
    Complete();
}

void UpgradeLifetimeTutorialStep::OnComplete() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    PlayerData& player = *bootstrap->PlayerData();
    // Both flags are set before SaveGame(), so listeners of SaveEvent already see them.
    player.tutorialUpgradeStepComplete = true;
    player.tutorialCompleted = true;
    bootstrap->SaveGame();
    auto& bus = engine::SignalBus::of(system->engine());
    bus.get<UpgradeAnalyticsSignal>().removeListener(this, &UpgradeLifetimeTutorialStep::OnUpgrade);
    auto& analytics = bus.get<SendAnalyticsEventSignal>();
    analytics.dispatch(Constants::Analytics::TutorialStepBuyUpgrade);
    analytics.dispatch(Constants::Analytics::TutorialComplete);
}

}  // namespace drill
