#pragma once
// The framework's hub: collects the scene's systems, runs the installers, owns the game record,
// fires the game-level events, enters the launch states and forwards every tick to the current
// state. Only ChangeGameState changes the state.

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "framework/FSMProcessor.h"
#include "framework/GameState.h"
#include "framework/GameStateID.h"
#include "framework/GameSystem.h"
#include "framework/InjectionItem.h"
#include "framework/Singleton.h"

namespace engine {
class SignalBus;
}  // namespace engine

namespace drill {

struct GameConfig;
struct GameData;
struct PlayerData;

using GameStateMachine = FSMProcessor<GameStateID, std::shared_ptr<GameState>>;

class Bootstrap : public Singleton<Bootstrap> {
public:
    Bootstrap();
    ~Bootstrap() override;

    int executionOrder() const override { return 500; }

    // Set by the scene builder.
    drill::GameConfig* config = nullptr;
    // Cleared by GameRestart; when unset, the engine's SignalBus service is used if installed.
    engine::SignalBus* signalBus = nullptr;

    drill::PlayerData* PlayerData() const { return playerData_; }
    drill::GameData* GameData() const { return gameData_; }

    void ChangeGameState(GameStateID id);
    // Raises SaveEvent: the player record is written.
    void SaveGame();
    // Ends the game, saves, clears the signal bus and reloads the scene with this build index
    // at the end of the frame.
    void GameRestart(int sceneIndex);

    // The system of exactly class T; throws when none is registered.
    template <class T>
    T* GetSystem() const {
        auto it = systemsByClass.find(std::type_index(typeid(T)));
        if (it == systemsByClass.end()) NoSystemOf(typeid(T));
        return static_cast<T*>(it->second);
    }

    GameStateID GetCurrentGamestateID() const;
    // Callers must not ask before a state has been left: check HasLastState().
    GameStateID GetLastGamestateID() const;
    bool HasCurrentState() const { return currentState_ != nullptr; }
    bool HasLastState() const { return lastState_ != nullptr; }

    // ---- framework-internal ----
    engine::Event<> GamePreStartEvent;
    engine::Event<> GameStartEvent;
    engine::Event<> GameEndEvent;
    engine::Event<> SaveEvent;
    engine::Event<GameStateID> StateEnterEvent;
    engine::Event<GameStateID> StateExitEvent;

    std::vector<GameStateID> launchStates;
    // Every system found at start-up, one per concrete class, in scene order.
    std::vector<GameSystem*> systems;
    std::unordered_map<std::type_index, GameSystem*> systemsByClass;
    std::vector<InjectionItem> itemsToInject;
    std::shared_ptr<GameStateMachine> fsm;

    void start() override;
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;

private:
    [[noreturn]] static void NoSystemOf(const std::type_info& type);
    void RegisterSystems();
    void ProcessInstallers();
    void TakeRecords();

    std::unique_ptr<drill::GameData> ownGameData_;
    drill::GameData* gameData_ = nullptr;
    drill::PlayerData* playerData_ = nullptr;
    std::shared_ptr<GameState> currentState_;
    std::shared_ptr<GameState> lastState_;
};

}  // namespace drill
