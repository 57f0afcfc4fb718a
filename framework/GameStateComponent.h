#pragma once
// Marks a scene object as a game state: the state's systems are the system components on this
// object and on its active descendants, in hierarchy order.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "framework/GameState.h"
#include "framework/GameStateID.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace drill {

class GameStateComponent : public engine::Component {
public:
    // Set by the scene builder.
    GameStateID id = GameStateID::Loading;
    bool useAdditionalStates = false;
    std::vector<GameStateID> additionalStatesInTheBegining;  // ticked before this state's own
    std::vector<GameStateID> additionalStatesInTheEnd;       // ticked after

    // Diagnostic: the class names of the state's systems, filled by CreateState.
    std::vector<std::string> systemNames;

    GameStateID ID() const { return id; }
    bool UseAdditionalStates() const { return useAdditionalStates; }
    const std::vector<GameStateID>& AdditionalStatesInTheBegining() const {
        return additionalStatesInTheBegining;
    }
    const std::vector<GameStateID>& AdditionalStatesInTheEnd() const {
        return additionalStatesInTheEnd;
    }

    // Always builds a new state and keeps it.
    std::shared_ptr<GameState> CreateState();
    // The kept state, built on first use.
    std::shared_ptr<GameState> GetState();

private:
    // Depth-first, pre-order; a switched-off object and everything under it is skipped, and an
    // object contributes only its first system component.
    static void GetSystemsRecursively(std::vector<IGameSystem*>& systems,
                                      const engine::GameObject& target);
    void DisplaySystemsInInspector(const std::vector<IGameSystem*>& systems);

    std::shared_ptr<GameState> state;
};

}  // namespace drill
