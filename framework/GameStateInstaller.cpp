/*
 * Process runs in fixed steps: create a state per component, register and subscribe them, join the
 * substates, then publish to Bootstrap. Joining waits until every state is registered, because a
 * state may name one whose component comes later in the list. A duplicate id, an unknown joined id
 * or a scene without Bootstrap throws, so Bootstrap's launch list and machine are set only once
 * all earlier steps have succeeded.
 */
#include "framework/GameStateInstaller.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/GameStateComponent.h"

namespace drill {
namespace {

std::string stateName(GameStateID id) {
    return GameStateMachine::KeyName(id);
}

Bootstrap& bootstrap() {
    Bootstrap* b = Bootstrap::Instance();
    if (!b) throw std::logic_error("GameStateInstaller: the scene has no Bootstrap");
    return *b;
}

}  // namespace

void GameStateInstaller::Process() {
    std::vector<GameStateID> launch =
        useArray ? gameStatesOrder : std::vector<GameStateID>{firstGameState};
    const std::vector<GameStateComponent*> setupers =
        scene().findObjectsOfType<GameStateComponent>();

    std::map<GameStateID, std::shared_ptr<GameState>> states;
    std::map<GameStateID, GameStateComponent*> owners;
    for (GameStateComponent* setuper : setupers) {
        // A taken id leaves the first owner in the map, so it->second is the earlier object and
        // the error can give both paths. Checking here also means no state is built for the
        // duplicate.
        auto [it, added] = owners.emplace(setuper->ID(), setuper);
        if (!added)
            throw std::runtime_error("GameStateInstaller: two state objects have the id " +
                                     stateName(setuper->ID()) + ": '" +
                                     it->second->gameObject().path() + "' and '" +
                                     setuper->gameObject().path() + "'");
        states.emplace(setuper->ID(), setuper->CreateState());
    }

    InitializeFSM(setupers, states);
    HandleSharedStates(setupers);

    Bootstrap& b = bootstrap();
    b.launchStates = std::move(launch);
    b.fsm = fsm;
}

void GameStateInstaller::InitializeFSM(
    const std::vector<GameStateComponent*>& setupers,
    const std::map<GameStateID, std::shared_ptr<GameState>>& statesDictionary) {
    fsm = std::make_shared<GameStateMachine>();
    for (GameStateComponent* setuper : setupers) {
        // at() finds an entry for each setuper, since Process stored one under the same id.
        const std::shared_ptr<GameState>& state = statesDictionary.at(setuper->ID());
        fsm->AddState(setuper->ID(), state);
        SubscribeStateToEvents(*state);
    }
}

void GameStateInstaller::HandleSharedStates(const std::vector<GameStateComponent*>& setupers) {
    // Resolves ids to states in list order, which becomes the order handed to JoinStates; an id
    // listed twice yields its state twice.
    const auto lookUp = [this](GameStateComponent* setuper, const std::vector<GameStateID>& ids) {
        std::vector<GameState*> found;
        for (GameStateID id : ids) {
            if (!fsm->HasState(id))
                throw std::runtime_error("GameStateInstaller: state " + stateName(setuper->ID()) +
                                         " on '" + setuper->gameObject().path() + "' joins " +
                                         stateName(id) + ", but no state object has that id");
            found.push_back(fsm->GetState(id).get());
        }
        return found;
    };
    for (GameStateComponent* setuper : setupers) {
        // Without the flag, both additional lists are ignored, even when filled.
        if (!setuper->UseAdditionalStates()) continue;
        const std::shared_ptr<GameState>& state = fsm->GetState(setuper->ID());
        const std::vector<GameState*> begin =
            lookUp(setuper, setuper->AdditionalStatesInTheBegining());
        const std::vector<GameState*> end = lookUp(setuper, setuper->AdditionalStatesInTheEnd());
        state->JoinStates(begin, end);
    }
}

// The callbacks capture a raw pointer, so they do not keep the state alive. Every state hears
// every enter and exit and filters by its own id: entering Menu calls EnterState on all of them,
// and only the Menu state acts.
void GameStateInstaller::SubscribeStateToEvents(GameState& state) {
    GameState* s = &state;
    keep(fsm->OnStateEnter.add([s](GameStateID id) { s->EnterState(id); }));
    keep(fsm->OnStateExit.add([s](GameStateID id) { s->ExitState(id); }));
    Bootstrap& b = bootstrap();
    keep(b.GameStartEvent.add([s] { s->GameStart(); }));
    keep(b.GameEndEvent.add([s] { s->GameEnd(); }));
}

}  // namespace drill
