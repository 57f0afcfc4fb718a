#pragma once
// Builds every game state from the scene's GameStateComponents, registers them in the state
// machine, joins the substates and hands the machine and the launch list to Bootstrap.

#include <map>
#include <memory>
#include <vector>

#include "framework/Bootstrap.h"
#include "framework/GameStateID.h"
#include "framework/Installer.h"

namespace drill {

class GameStateComponent;

class GameStateInstaller : public Installer {
public:
    // Set by the scene builder.
    bool useArray = false;
    GameStateID firstGameState = GameStateID::Loading;  // the launch state unless useArray
    std::vector<GameStateID> gameStatesOrder;           // the launch states when useArray

    int Order() const override { return 1; }
    void Process() override;

private:
    void InitializeFSM(const std::vector<GameStateComponent*>& setupers,
                       const std::map<GameStateID, std::shared_ptr<GameState>>& statesDictionary);
    void HandleSharedStates(const std::vector<GameStateComponent*>& setupers);
    void SubscribeStateToEvents(GameState& state);

    std::shared_ptr<GameStateMachine> fsm;
};

}  // namespace drill
