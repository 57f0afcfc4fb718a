/*
 * Tests GameState without a Bootstrap: which systems get which callbacks, and when. The first part
 * checks the table of callbacks that a system's class overrides; the rest builds states straight
 * on a MainThreadQueue. A new state queues a task that fills its tick lists, so the queue must be
 * drained before FrameTick, LateTick or PhysicsTick reach a system, while entering, leaving,
 * GameStart and GameEnd work without that. The calls are read back from the shared journal, which
 * States clears.
 */
#include "framework/GameState.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include <gtest/gtest.h>

#include "engine/core/MainThreadQueue.h"
#include "framework/GameSystemWithScreen.h"
#include "tests/framework/FrameworkScene.h"

namespace drill::testing {
namespace {

using Lines = std::vector<std::string>;
using engine::GameObject;

// Overrides nothing, so it must land in no list at all.
class Silent : public GameSystem {};

class UpdateOnly : public GameSystem {
public:
    void OnUpdate() override { journal().push_back("UpdateOnly.OnUpdate"); }
};

class SomeScreen : public engine::Component {};

// The expected row holds OnInit alone, so the base with the screen must not count as overriding
// any callback itself.
class InitWithScreen : public GameSystemWithScreen<SomeScreen> {
public:
    void OnInit() override {}
};

// Overrides through a class between it and GameSystem.
class MidUpdate : public GameSystem {
public:
    void OnUpdate() override {}
};
// Declares nothing itself; the inherited OnUpdate must still count as an override.
class Deep : public MidUpdate {};

// Built on Cloneable for the test that instantiates a copy of its object.
class CopyableExit : public engine::Cloneable<CopyableExit, GameSystem> {
public:
    void OnStateExit() override {}
};

// A table of the lists each kind of system lands in.
TEST(GameStateData, PutsASystemInExactlyTheListsOfTheCallbacksItsClassOverrides) {
    testing_support::TestEngine t;
    GameObject& o = t.scene().createObject("Systems");
    struct Case {
        IGameSystem* system;
        std::vector<const char*> overridden;
    };
    const std::vector<Case> cases = {
        {&o.addComponent<Silent>(), {}},
        {&o.addComponent<UpdateOnly>(), {"OnUpdate"}},
        {&o.addComponent<InitWithScreen>(), {"OnInit"}},
        {&o.addComponent<Deep>(), {"OnUpdate"}},
        {&o.addComponent<CopyableExit>(), {"OnStateExit"}},
        {&o.addComponent<Recorder<1>>(),
         {"OnGameStart", "OnStateEnter", "OnInit", "OnUpdate", "OnLateUpdate", "OnFixedUpdate",
          "OnCustomTick", "OnStateExit", "OnGameEnd"}},
    };
    const std::vector<const char*> all = {"OnGameStart",  "OnStateEnter", "OnInit",
                                          "OnUpdate",     "OnLateUpdate", "OnFixedUpdate",
                                          "OnCustomTick", "OnStateExit",  "OnGameEnd"};
    // Each system is checked against all nine names, so a callback wrongly reported as overridden
    // fails just like a missed one.
    for (const Case& c : cases) {
        for (const char* name : all) {
            const bool expected =
                std::find_if(c.overridden.begin(), c.overridden.end(), [&](const char* n) {
                    // The string_view makes this compare characters; two const char* would compare
                    // addresses.
                    return std::string_view(n) == name;
                }) != c.overridden.end();
            EXPECT_EQ(GameState::Data::IsOverride(c.system, name), expected)
                << dynamic_cast<engine::Component*>(c.system)->typeName() << " " << name;
        }
    }
    // A misspelt callback name throws instead of passing as "not overridden".
    EXPECT_THROW(GameState::Data::IsOverride(cases[0].system, "OnUpdat"), std::invalid_argument);
}

TEST(GameStateData, ACopiedSystemKeepsItsTableOfOverrides) {
    testing_support::TestEngine t;
    GameObject& original = t.scene().createObject("Template");
    original.addComponent<CopyableExit>();
    GameObject& copy = t.scene().instantiate(original);
    auto* copied = copy.getComponent<CopyableExit>();
    // Makes sure the checks below read the copy's component and not the template's.
    ASSERT_NE(copied, &*original.getComponent<CopyableExit>());
    EXPECT_TRUE(GameState::Data::IsOverride(copied, "OnStateExit"));
    EXPECT_FALSE(GameState::Data::IsOverride(copied, "OnUpdate"));
}

TEST(GameStateData, ASystemNotMadeByAddComponentCannotJoinAState) {
    engine::MainThreadQueue queue;
    // A plain local object: addComponent never ran for it, so it has no table of overrides.
    UpdateOnly loose;
    try {
        GameState state(GameStateID::Game, {&loose}, queue);
        FAIL() << "a system without its table of overrides was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("UpdateOnly"), std::string::npos) << e.what();
    }
}

// States built straight on a queue, to drive the deferred fill by hand.
struct States {
    testing_support::TestEngine t;
    engine::MainThreadQueue queue;
    // Created in t's scene, so t must stay declared before it.
    GameObject& holder = t.scene().createObject("Systems");

    template <int N>
    Recorder<N>* system(const char* label) {
        // The recorder belongs to the holder object; states get only a plain pointer, which is
        // valid as long as this States is.
        auto& s = holder.addComponent<Recorder<N>>();
        s.label = label;
        return &s;
    }
    void drain() {
        // Rethrows an exception from a queued task, so that it fails the test instead of being
        // swallowed.
        queue.drain([](std::exception_ptr e) { std::rethrow_exception(e); });
    }
    States() { journal().clear(); }
};

TEST(GameState, TicksNothingUntilTheDeferredFillAndThenInSystemsOrder) {
    States s;
    GameState state(GameStateID::Game, {s.system<1>("A"), s.system<2>("B")}, s.queue);
    state.FrameTick();
    state.LateTick();
    state.PhysicsTick();
    EXPECT_TRUE(journal().empty());
    // The one pending task is the fill queued by the constructor; the three ticks queued nothing.
    EXPECT_EQ(s.queue.pending(), 1u);
    s.drain();
    state.FrameTick();
    state.LateTick();
    state.PhysicsTick();
    EXPECT_EQ(journal(), (Lines{"A.OnUpdate", "B.OnUpdate", "A.OnLateUpdate", "B.OnLateUpdate",
                                "A.OnFixedUpdate", "B.OnFixedUpdate"}));
}

TEST(GameState, ADeferredFillAfterTheStateIsGoneDoesNothing) {
    States s;
    // The state lives in storage the test owns; once it is gone the bytes are marked, and a
    // fill that still wrote into the old state would change them (or crash on the marks).
    alignas(GameState) unsigned char storage[sizeof(GameState)];
    // Placement new leaves the storage to the test, so the destructor has to be called by hand,
    // and the bytes can still be read afterwards.
    auto* state = new (storage) GameState(GameStateID::Game, {s.system<1>("A")}, s.queue);
    state->~GameState();
    std::memset(storage, 0xA5, sizeof storage);
    // The destructor does not remove the fill from the queue, so the drain below really runs it.
    ASSERT_EQ(s.queue.pending(), 1u);
    s.drain();
    EXPECT_EQ(s.queue.pending(), 0u);
    EXPECT_TRUE(std::all_of(std::begin(storage), std::end(storage),
                            [](unsigned char b) { return b == 0xA5; }));
}

TEST(GameState, TicksSubstatesJoinedAtTheBeginningAndTheEndAroundItsOwn) {
    States s;
    GameState first(GameStateID::Shared, {s.system<1>("Begin")}, s.queue);
    GameState own(GameStateID::Game, {s.system<2>("Own")}, s.queue);
    GameState last(GameStateID::Pause, {s.system<3>("End")}, s.queue);
    // Joined while all three fills are pending. After one drain, ticking own also reaches the
    // systems of the joined states.
    own.JoinStates({&first}, {&last});
    s.drain();
    own.FrameTick();
    EXPECT_EQ(journal(), (Lines{"Begin.OnUpdate", "Own.OnUpdate", "End.OnUpdate"}));
}

TEST(GameState, ASharedStateJoinedIntoTwoStatesIsInitialisedOnceAndTicksInBoth) {
    States s;
    GameState shared(GameStateID::Shared, {s.system<1>("Shared")}, s.queue);
    GameState tap(GameStateID::TapToPlay, {s.system<2>("Tap")}, s.queue);
    GameState game(GameStateID::Game, {s.system<3>("Game")}, s.queue);
    tap.JoinStates({&shared}, {});
    game.JoinStates({}, {&shared});
    s.drain();

    tap.EnterState(GameStateID::TapToPlay);
    tap.FrameTick();
    tap.ExitState(GameStateID::TapToPlay);
    game.EnterState(GameStateID::Game);
    game.FrameTick();
    // Shared.OnInit appears once, because entering TapToPlay already ran it before Game was
    // entered. Shared gets no OnStateEnter or OnStateExit, since neither call was for its own id.
    // It ticks before Tap but after Game, following the side on which it was joined.
    EXPECT_EQ(journal(), (Lines{"Shared.OnInit", "Tap.OnInit", "Tap.OnStateEnter",
                                "Shared.OnUpdate", "Tap.OnUpdate", "Tap.OnStateExit", "Game.OnInit",
                                "Game.OnStateEnter", "Game.OnUpdate", "Shared.OnUpdate"}));
}

TEST(GameState, EntersAndLeavesOnlyForItsOwnIdAndInitialisesOnce) {
    States s;
    GameState state(GameStateID::Game, {s.system<1>("A")}, s.queue);
    // The ids do not match, so both calls do nothing and do not use up the single OnInit either.
    state.EnterState(GameStateID::Menu);
    state.ExitState(GameStateID::Menu);
    EXPECT_TRUE(journal().empty());
    state.EnterState(GameStateID::Game);
    state.ExitState(GameStateID::Game);
    state.EnterState(GameStateID::Game);
    // The second entry repeats OnStateEnter but not OnInit.
    EXPECT_EQ(journal(), (Lines{"A.OnInit", "A.OnStateEnter", "A.OnStateExit", "A.OnStateEnter"}));
}

TEST(GameState, RunOnceCallbacksAreConsumedOnlyByACompleteRun) {
    States s;
    int failures = 1;
    Recorder<1>* a = s.system<1>("A");
    a->hook = [&](std::string_view cb) {
        // Throws on the first OnGameEnd only, as failures goes from 1 to 0.
        if (cb == "OnGameEnd" && failures-- > 0) throw std::runtime_error("save failed");
    };
    GameState state(GameStateID::Game, {a, s.system<2>("B")}, s.queue);
    EXPECT_THROW(state.GameEnd(), std::runtime_error);
    state.GameEnd();
    state.GameEnd();
    state.GameStart();
    state.GameStart();
    // A's throw ends the first GameEnd before B is reached, so that run does not count and the
    // second starts again at A. The third GameEnd and the second GameStart add nothing, because a
    // complete run came before each.
    EXPECT_EQ(journal(), (Lines{"A.OnGameEnd", "A.OnGameEnd", "B.OnGameEnd", "A.OnGameStart",
                                "B.OnGameStart"}));
}

}  // namespace
}  // namespace drill::testing
