/*
 * Sorts a state's systems into one list per callback, so that a tick visits just the systems that
 * override it. Data fills the start, init, enter, exit and end lists at once and leaves the tick
 * lists to a task on the main thread queue. Start, init and end go through RunOnce(), which
 * empties each list after use, and the ticks go through dispatch(). Both cover the joined states
 * in states_ as well, whereas enter and exit reach only the state's own systems.
 */
#include "framework/GameState.h"

#include <array>
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "framework/GameSystem.h"

namespace drill {
namespace {

// The order must match SystemCallback, because IsOverride() casts an index into this table to the
// enum value.
constexpr std::array<std::string_view, kSystemCallbackCount> kCallbackNames = {
    "OnGameStart",   "OnStateEnter", "OnInit",      "OnUpdate",  "OnLateUpdate",
    "OnFixedUpdate", "OnCustomTick", "OnStateExit", "OnGameEnd",
};

std::string systemName(IGameSystem* system) {
    if (auto* c = dynamic_cast<engine::Component*>(system)) return c->typeName();
    return "an IGameSystem";
}

// Keeps the order of the systems passed in, which is therefore the order of their callbacks.
std::vector<IGameSystem*> overriding(const std::vector<IGameSystem*>& systems,
                                     SystemCallback callback) {
    std::vector<IGameSystem*> out;
    for (IGameSystem* s : systems)
        if (GameState::Data::IsOverride(s, callback)) out.push_back(s);
    return out;
}

// Index loops that re-read the list and its length each step: a callback that replaces or
// consumes a list (a nested state change, the deferred fill) takes effect at once.
template <class List, class Call>
void dispatch(const std::vector<GameState*>& states, List list, Call call) {
    for (std::size_t s = 0; s < states.size(); ++s) {
        const auto& systems = states[s]->data().*list;
        for (std::size_t i = 0; i < systems.size(); ++i) (systems[i]->*call)();
    }
}

}  // namespace

bool GameState::Data::IsOverride(IGameSystem* system, SystemCallback callback) {
    auto* gameSystem = dynamic_cast<GameSystem*>(system);
    // A class implementing the interface directly supplies every callback itself.
    if (!gameSystem) return true;
    if (!gameSystem->HasCallbackTable())
        throw std::logic_error("system " + systemName(system) +
                               " has no table of overridden callbacks: create it with "
                               "GameObject::addComponent<" +
                               systemName(system) + ">()");
    return gameSystem->Overrides(callback);
}

bool GameState::Data::IsOverride(IGameSystem* system, std::string_view methodName) {
    for (int i = 0; i < kSystemCallbackCount; ++i)
        if (kCallbackNames[i] == methodName)
            return IsOverride(system, static_cast<SystemCallback>(i));
    throw std::invalid_argument("IsOverride: '" + std::string(methodName) +
                                "' is not a system callback");
}

GameState::Data::Data(const std::vector<IGameSystem*>& systems, engine::MainThreadQueue& queue) {
    PrepareCollections(systems, queue);
}

void GameState::Data::PrepareCollections(const std::vector<IGameSystem*>& systems,
                                         engine::MainThreadQueue& queue) {
    GameStartingSystems = overriding(systems, SystemCallback::OnGameStart);
    StateEnteringSystems = overriding(systems, SystemCallback::OnStateEnter);
    InitingSystems = overriding(systems, SystemCallback::OnInit);
    StateExitingSystems = overriding(systems, SystemCallback::OnStateExit);
    GameEndingSystems = overriding(systems, SystemCallback::OnGameEnd);
    UpdatingSystems.clear();
    LateUpdatingSystems.clear();
    FixedUpdatingSystems.clear();
    TickingSystems.clear();
    // Checked now, so a system without a table fails at start-up rather than in the task.
    for (IGameSystem* s : systems) IsOverride(s, SystemCallback::OnUpdate);
    // The task may run after this Data is gone, so it tests its own copy of alive_ before touching
    // a member. It also holds a copy of the systems list, since the caller's may no longer exist.
    // Until it runs, the tick lists are empty and ticks reach none of these systems.
    queue.post([this, alive = alive_, systems] {
        if (!*alive) return;
        UpdatingSystems = overriding(systems, SystemCallback::OnUpdate);
        LateUpdatingSystems = overriding(systems, SystemCallback::OnLateUpdate);
        FixedUpdatingSystems = overriding(systems, SystemCallback::OnFixedUpdate);
        TickingSystems = overriding(systems, SystemCallback::OnCustomTick);
    });
}

// The parameter is moved from, so data_ is built from the member systems_, which must be declared
// ahead of data_ in the class. states_ starts with the state itself, so an unjoined state still
// runs its own systems.
GameState::GameState(GameStateID id, std::vector<IGameSystem*> systems,
                     engine::MainThreadQueue& queue)
    : id_(id), systems_(std::move(systems)), states_{this}, data_(systems_, queue) {}

// Wraps whatever is already joined. State A joined with B in front and C behind runs as B, A, C,
// and a later call with D in front gives D, B, A, C.
void GameState::JoinStates(const std::vector<GameState*>& statesInTheBegining,
                           const std::vector<GameState*>& statesInTheEnd) {
    std::vector<GameState*> joined = statesInTheBegining;
    joined.insert(joined.end(), states_.begin(), states_.end());
    joined.insert(joined.end(), statesInTheEnd.begin(), statesInTheEnd.end());
    states_ = std::move(joined);
}

template <class Call>
void GameState::RunOnce(std::vector<IGameSystem*> Data::*list, Call call) {
    for (std::size_t s = 0; s < states_.size(); ++s) {
        auto& systems = states_[s]->data_.*list;
        for (std::size_t i = 0; i < systems.size(); ++i) (systems[i]->*call)();
        // The list belongs to the joined state, so a state shared by several others has these
        // callbacks run by whichever gets there first, and the rest find it empty.
        systems.clear();
    }
}

void GameState::GameStart() {
    RunOnce(&Data::GameStartingSystems, &IGameSystem::OnGameStart);
}
void GameState::Init() {
    RunOnce(&Data::InitingSystems, &IGameSystem::OnInit);
}
void GameState::GameEnd() {
    RunOnce(&Data::GameEndingSystems, &IGameSystem::OnGameEnd);
}

// Init() comes first, so a system gets OnInit before its first OnStateEnter. On later entries the
// init lists are already empty and only OnStateEnter runs.
void GameState::EnterState(GameStateID id) {
    if (id != id_) return;
    Init();
    auto& list = data_.StateEnteringSystems;
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->OnStateEnter();
}

void GameState::ExitState(GameStateID id) {
    if (id != id_) return;
    auto& list = data_.StateExitingSystems;
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->OnStateExit();
}

// Goes state by state in joined order, finishing one state's systems before the next state's
// begin.
void GameState::FrameTick() {
    dispatch(states_, &Data::UpdatingSystems, &IGameSystem::OnUpdate);
}

void GameState::LateTick() {
    dispatch(states_, &Data::LateUpdatingSystems, &IGameSystem::OnLateUpdate);
}

void GameState::PhysicsTick() {
    dispatch(states_, &Data::FixedUpdatingSystems, &IGameSystem::OnFixedUpdate);
}

}  // namespace drill
