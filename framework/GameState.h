#pragma once
// One game state: its systems, sorted once into one list per callback, and the dispatch of those
// callbacks over the state and the substates joined around it.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/MainThreadQueue.h"
#include "framework/GameStateID.h"
#include "framework/IGameSystem.h"

namespace drill {

class GameState {
public:
    // Each list holds, in Systems order, the systems whose class overrides its callback.
    class Data {
    public:
        Data(const std::vector<IGameSystem*>& systems, engine::MainThreadQueue& queue);
        ~Data() { *alive_ = false; }
        Data(const Data&) = delete;
        Data& operator=(const Data&) = delete;

        // The five start/enter/init/exit/end lists are filled at once; the four per-tick lists
        // start empty and are filled by a task posted to the main-thread queue.
        void PrepareCollections(const std::vector<IGameSystem*>& systems,
                                engine::MainThreadQueue& queue);

        // methodName is one of the nine callback names ("OnUpdate", ...). A GameSystem whose
        // override table was never recorded is an error: it must be created with addComponent.
        static bool IsOverride(IGameSystem* system, std::string_view methodName);
        static bool IsOverride(IGameSystem* system, SystemCallback callback);

        std::vector<IGameSystem*> GameStartingSystems;
        std::vector<IGameSystem*> StateEnteringSystems;
        std::vector<IGameSystem*> InitingSystems;
        std::vector<IGameSystem*> UpdatingSystems;
        std::vector<IGameSystem*> LateUpdatingSystems;
        std::vector<IGameSystem*> FixedUpdatingSystems;
        std::vector<IGameSystem*> TickingSystems;
        std::vector<IGameSystem*> StateExitingSystems;
        std::vector<IGameSystem*> GameEndingSystems;

    private:
        // The posted task checks this, so a state gone before the queue drains is skipped.
        std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    };

    GameState(GameStateID id, std::vector<IGameSystem*> systems, engine::MainThreadQueue& queue);
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    GameStateID ID() const { return id_; }
    const std::vector<GameState*>& StatesIncludingSubstates() const { return states_; }
    const std::vector<IGameSystem*>& Systems() const { return systems_; }
    const Data& data() const { return data_; }

    // Substates' systems are dispatched before (begin) and after (end) this state's own. Joining
    // is one level deep: a joined state's own substates are not followed.
    void JoinStates(const std::vector<GameState*>& statesInTheBegining,
                    const std::vector<GameState*>& statesInTheEnd);

    // Run once per state object: each list is emptied after its first complete run.
    void GameStart();
    void Init();
    void GameEnd();

    // Act only for this state's own ID.
    void EnterState(GameStateID id);
    void ExitState(GameStateID id);

    void FrameTick();
    void LateTick();
    void PhysicsTick();

private:
    template <class Call>
    void RunOnce(std::vector<IGameSystem*> Data::*list, Call call);

    const GameStateID id_;
    std::vector<IGameSystem*> systems_;
    std::vector<GameState*> states_;
    Data data_;
};

}  // namespace drill
