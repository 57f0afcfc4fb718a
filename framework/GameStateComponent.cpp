/*
 * Walks the hierarchy under a state object to collect its systems, then builds the GameState that
 * dispatches to them. The walk happens only inside CreateState, so an object switched on
 * afterwards joins no state until CreateState runs again.
 */
#include "framework/GameStateComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace drill {

std::shared_ptr<GameState> GameStateComponent::CreateState() {
    std::vector<IGameSystem*> systems;
    GetSystemsRecursively(systems, gameObject());
    state = std::make_shared<GameState>(id, systems, engine().queue());
    DisplaySystemsInInspector(systems);
    return state;
}

std::shared_ptr<GameState> GameStateComponent::GetState() {
    return state ? state : CreateState();
}

void GameStateComponent::GetSystemsRecursively(std::vector<IGameSystem*>& systems,
                                               const engine::GameObject& target) {
    if (!target.activeSelf()) return;
    for (const auto& component : target.components()) {
        // Skipping a dead component before the cast lets a later live system on the same object be
        // the one taken.
        if (!component->alive()) continue;
        if (auto* system = dynamic_cast<IGameSystem*>(component.get())) {
            systems.push_back(system);
            break;
        }
    }
    for (const engine::GameObject* child : target.children())
        GetSystemsRecursively(systems, *child);
}

void GameStateComponent::DisplaySystemsInInspector(const std::vector<IGameSystem*>& systems) {
    systemNames.clear();
    for (IGameSystem* system : systems) {
        // Casts across from the interface to the component base of the same object; the result is
        // null for a system that is not a Component.
        auto* component = dynamic_cast<engine::Component*>(system);
        systemNames.push_back(component ? component->typeName() : "IGameSystem");
    }
}

}  // namespace drill
