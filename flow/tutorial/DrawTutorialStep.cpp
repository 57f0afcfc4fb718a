/*
 * Completes the step when an update sees the pointer go down, then records this in the player's
 * save and signals it.
 */
#include "flow/tutorial/DrawTutorialStep.h"

#include "data/records/PlayerData.h"
#include "data/signals/AnalyticsConstants.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/signals/SignalBus.h"
#include "flow/tutorial/TutorialSystem.h"
#include "framework/Bootstrap.h"

namespace drill {

void DrawTutorialStep::OnUpdate() {
    if (system->engine().input().pointerWentDown()) Complete();
}

void DrawTutorialStep::OnComplete() {
    Bootstrap* bootstrap = Bootstrap::Instance();
    bootstrap->PlayerData()->tutorialDrawStepComplete = true;
    // The flag is set before this call so that the save includes it.
    bootstrap->SaveGame();
    auto& bus = engine::SignalBus::of(system->engine());
    bus.get<SendAnalyticsEventSignal>().dispatch(Constants::Analytics::TutorialStepDrawPath);
    // TutorialControlSystem listens for this and closes the hint.
    bus.get<LaunchLifeTimerSignal>().dispatch();
}

}  // namespace drill
