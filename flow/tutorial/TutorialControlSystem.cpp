#include "flow/tutorial/TutorialControlSystem.h"

#include <stdexcept>

#include "data/records/PlayerData.h"
#include "data/signals/AnalyticsConstants.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/signals/SignalBus.h"
#include "flow/tutorial/TutorialSystem.h"
#include "framework/Bootstrap.h"

namespace drill {

void TutorialControlSystem::OnInit() {
    // The player record and the tutorial record both remember the tutorial; either can be lost
    // or unreadable on its own. The rule: the tutorial is over when either record says so; then
    // it never runs again and the player record's three tutorial flags are set. Otherwise it runs
    // from its first step (the loading end clears the step flags to match). So a damaged player
    // record beside a finished tutorial record plays on as a player past the tutorial, instead
    // of waiting for a drawing step that never begins.
    if (player->tutorialCompleted) return;
    TutorialSystem* tutorial = scene().findObjectOfType<TutorialSystem>();
    if (!tutorial)
        throw std::runtime_error("TutorialControlSystem: the scene has no TutorialSystem");
    tutorial->Begin();
    if (!tutorial->StepActive()) {
        player->tutorialDrawStepComplete = true;
        player->tutorialUpgradeStepComplete = true;
        player->tutorialCompleted = true;
        engine().log().info(
            "The tutorial record says the tutorial is over: the player record agrees now");
        Bootstrap::Instance()->SaveGame();
        return;
    }
    auto& bus = engine::SignalBus::of(engine());
    bus.get<LaunchLifeTimerSignal>().addListener(this, &TutorialControlSystem::OnDrawStepComplete,
                                                 0);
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
