/*
 * Brings the game up in a strict order: the config and a new game record are queued for injection,
 * systems are registered, installers run, and the records are looked up among the queued items
 * before the start events and launch states. From then on ChangeGameState() keeps currentState_
 * and lastState_, which the tick methods and the state queries read.
 */
#include "framework/Bootstrap.h"

#include <algorithm>
#include <cstdlib>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeName.h"
#include "engine/signals/SignalBus.h"
#include "framework/Installer.h"

namespace drill {

Bootstrap::Bootstrap() = default;
Bootstrap::~Bootstrap() = default;

void Bootstrap::start() {
    if (config)
        itemsToInject.push_back(InjectionItem::of(config));
    else
        engine().log().warning("Bootstrap: no GameConfig is set; systems get no config");
    ownGameData_ = std::make_unique<drill::GameData>();
    itemsToInject.push_back(InjectionItem::of(ownGameData_.get()));
    RegisterSystems();
    ProcessInstallers();
    TakeRecords();
    GamePreStartEvent.raise();
    GameStartEvent.raise();
    for (GameStateID id : launchStates) ChangeGameState(id);
}

void Bootstrap::NoSystemOf(const std::type_info& type) {
    throw std::out_of_range("Bootstrap: no system of class " + engine::demangledName(type) +
                            " is registered");
}

void Bootstrap::RegisterSystems() {
    for (GameSystem* system : scene().findObjectsOfType<GameSystem>()) {
        // typeid of the dereferenced pointer gives the concrete class, so GetSystem() finds a
        // system by that class and not by a base of it.
        const std::type_index type(typeid(*system));
        auto [it, added] = systemsByClass.emplace(type, system);
        if (!added)
            throw std::runtime_error("Bootstrap: two systems of class " + system->typeName() +
                                     ", on '" + it->second->gameObject().path() + "' and on '" +
                                     system->gameObject().path() +
                                     "'; a scene holds one system per class");
        systems.push_back(system);
    }
}

void Bootstrap::ProcessInstallers() {
    std::vector<Installer*> installers = scene().findObjectsOfType<Installer>();
    // Lower Order() runs first, so an installer of order 500 precedes one of 1000. The stable sort
    // keeps installers of equal order as the scene search returned them.
    std::stable_sort(installers.begin(), installers.end(),
                     [](Installer* a, Installer* b) { return a->Order() < b->Order(); });
    for (Installer* installer : installers) installer->Process();
}

// The first match of each type wins, so the game record queued in start() takes precedence over
// one that an installer appends later.
void Bootstrap::TakeRecords() {
    gameData_ = nullptr;
    playerData_ = nullptr;
    for (const InjectionItem& item : itemsToInject) {
        if (!gameData_ && item.is<drill::GameData>()) gameData_ = item.as<drill::GameData>();
        if (!playerData_ && item.is<drill::PlayerData>())
            playerData_ = item.as<drill::PlayerData>();
    }
    if (!gameData_) throw std::runtime_error("Bootstrap: no GameData was offered for injection");
    if (!playerData_)
        throw std::runtime_error(
            "Bootstrap: no PlayerData was offered for injection; the scene needs a "
            "PlayerDataInstaller");
}

void Bootstrap::ChangeGameState(GameStateID id) {
    if (!fsm)
        throw std::logic_error("Bootstrap: no state machine; the scene needs a GameStateInstaller");
    // On the very first change there is nothing to leave, so no exit event is raised and
    // lastState_ stays empty.
    if (currentState_) {
        StateExitEvent.raise(currentState_->ID());
        lastState_ = currentState_;
    }
    fsm->ChangeState(id);
    // Listeners run before currentState_ is replaced, so they should rely on the id they are
    // given.
    StateEnterEvent.raise(id);
    currentState_ = fsm->CurrentState();
}

void Bootstrap::SaveGame() {
    SaveEvent.raise();
}

// Saving follows GameEndEvent so that changes made by its listeners are included. The bus is
// cleared after both events, which lets signals sent by their listeners still be delivered.
void Bootstrap::GameRestart(int sceneIndex) {
    GameEndEvent.raise();
    SaveEvent.raise();
    engine::SignalBus* bus = signalBus ? signalBus : engine().findService<engine::SignalBus>();
    if (bus) bus->clear();
    engine().loadScene(sceneIndex);
}

GameStateID Bootstrap::GetCurrentGamestateID() const {
    if (!currentState_) throw std::logic_error("Bootstrap: no game state has been entered yet");
    return currentState_->ID();
}

GameStateID Bootstrap::GetLastGamestateID() const {
    if (!lastState_) throw std::logic_error("Bootstrap: no game state has been left yet");
    return lastState_->ID();
}

void Bootstrap::update() {
    if (currentState_) currentState_->FrameTick();
}

void Bootstrap::lateUpdate() {
    if (currentState_) currentState_->LateTick();
}

void Bootstrap::fixedUpdate() {
    if (currentState_) currentState_->PhysicsTick();
}

}  // namespace drill
