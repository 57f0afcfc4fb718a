#include "flow/FinishSystem.h"

#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/signals/SignalBus.h"
#include "framework/UIManager.h"
#include "ground/Drill.h"
#include "mining/OreCostUI.h"

namespace drill {

void FinishSystem::OnInit() {
    engine::SignalBus::of(engine()).get<FinishReachedSignal>().addListener(
        this, &FinishSystem::OnFinishReached);
    keep(screen->NextButtonClicked.add([this] { OpenOreCostCountScreen(); }));
}

void FinishSystem::OnFinishReached() {
    // A dig ends once: the blast's sphere touching the line, or the drill crossing it again
    // on the rest of its route, must not open a second tally for the same ore.
    if (game->finishReached || game->drillExploded) return;
    engine().log().info("The drill reached the finish line");
    game->finishReached = true;
    startRoutine(Co_Celebrate());
}

engine::Routine FinishSystem::Co_Celebrate() {
    if (celebration && game->drill) {
        celebration->transform().setPosition(game->drill->transform().position() +
                                             glm::vec3(0, 0, -0.5f));
        celebration->play();
    }
    co_await engine::waitSeconds(kCelebrationSeconds);
    screen->Open();
}

void FinishSystem::OpenOreCostCountScreen() {
    screen->Close();
    UIManager::GetUIScreen<OreCostUI>()->Open();
    engine::SignalBus::of(engine()).get<LaunchOreCostScreenSignal>().dispatch();
}

}  // namespace drill
