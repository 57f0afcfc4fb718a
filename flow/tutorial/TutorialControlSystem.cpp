#include "flow/tutorial/TutorialControlSystem.h"

#include <stdexcept>

#include "data/records/PlayerData.h"
#include "data/signals/AnalyticsConstants.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/signals/SignalBus.h"
#include "flow/tutorial/TutorialSystem.h"

namespace drill {

void TutorialControlSystem::OnInit() {
    if (player->tutorialCompleted) return;
    auto& bus = engine::SignalBus::of(engine());
    bus.get<LaunchLifeTimerSignal>().addListener(this, &TutorialControlSystem::OnDrawStepComplete,
                                                 0);
    TutorialSystem* tutorial = scene().findObjectOfType<TutorialSystem>();
    if (!tutorial)
        throw std::runtime_error("TutorialControlSystem: the scene has no TutorialSystem");
    tutorial->Begin();
    bus.get<SendAnalyticsEventSignal>().dispatch(Constants::Analytics::TutorialStart);
    // Every state change closes all screens; while the draw step waits the hint must stay up
    // across the change to the dig, so it also opens with the states it lists.
    screen->shouldOpenWithState = true;
    screen->Open();
}

void TutorialControlSystem::OnDrawStepComplete() {
    engine::SignalBus::of(engine()).get<LaunchLifeTimerSignal>().removeListener(
        this, &TutorialControlSystem::OnDrawStepComplete);
    screen->shouldOpenWithState = false;
    screen->Close();
}

}  // namespace drill
