/*
 * Clears the step flags of an unfinished tutorial and saves them before the state change, which
 * happens in either case.
 */
#include "feedback/FinalLoadingSystem.h"

#include "data/records/PlayerData.h"
#include "framework/Bootstrap.h"

namespace drill {

void FinalLoadingSystem::OnInit() {
    if (!player->tutorialCompleted) {
        player->tutorialDrawStepComplete = false;
        player->tutorialUpgradeStepComplete = false;
        Bootstrap::Instance()->SaveGame();
    }
    Bootstrap::Instance()->ChangeGameState(GameStateID::TapToPlay);
}

}  // namespace drill
