/*
 * Runs a Bootstrap through engine frames in a small scene and checks which callbacks its systems
 * received, and in what order. Each test hands a layout lambda to FrameworkScene, which runs it
 * while the scene is built, before the first frame, so the fields set there are in place when the
 * installers run. startUp() then runs one frame. The recorders write to one static journal shared
 * by the tests; building a FrameworkScene clears it, and some tests clear it again to look at a
 * single frame.
 */
#include "framework/Bootstrap.h"

#include <gtest/gtest.h>

#include "engine/signals/Signal.h"
#include "engine/signals/SignalBus.h"
#include "tests/framework/FrameworkScene.h"

namespace drill::testing {
namespace {

using engine::GameObject;
using engine::Scene;
using Lines = std::vector<std::string>;

// Writes its own order to a shared list when processed, so the list shows the sequence in which
// the installers ran. seen must be set before Process, which dereferences it unchecked.
class OrderProbe : public Installer {
public:
    int order = 0;
    std::vector<int>* seen = nullptr;
    int Order() const override { return order; }
    void Process() override { seen->push_back(order); }
};

TEST(Bootstrap, RunsInstallersInAscendingOrderWhateverTheSceneOrder) {
    std::vector<int> seen;
    FrameworkScene game([&](FrameworkScene&, Scene& s) {
        GameObject& o = s.createObject("Probes");
        // Neither this order nor its reverse is sorted, so only real sorting gives the expected
        // list.
        for (int order : {1000, 2, 100, 1}) {
            auto& probe = o.addComponent<OrderProbe>();
            probe.order = order;
            probe.seen = &seen;
        }
    });
    game.startUp();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 100, 1000}));
}

// One launch configuration with its outcome: current is the state expected after start-up, and
// menuCalls is what the Menu recorder noted, leaving out its ticks and OnGameStart.
struct LaunchCase {
    const char* name;
    bool useArray;
    std::vector<GameStateID> order;
    GameStateID current;
    Lines menuCalls;
};

class BootstrapLaunch : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(BootstrapLaunch, EntersTheLaunchStatesInOrderAndKeepsTheLastCurrent) {
    const LaunchCase& c = GetParam();
    // Neither case expects Shared here, so the Game case fails if the hook never ran.
    GameStateID seenDuringGameEnter = GameStateID::Shared;
    FrameworkScene game([&](FrameworkScene& g, Scene& s) {
        g.states->useArray = c.useArray;
        // Menu is the single first state in both cases. With useArray off the run must end in
        // Menu, although the array holds only Game.
        g.states->firstGameState = GameStateID::Menu;
        g.states->gameStatesOrder = c.order;
        FrameworkScene::add<Recorder<1>>(s, FrameworkScene::state(s, GameStateID::Menu), "M")
            .label = "Menu";
        auto& inGame =
            FrameworkScene::add<Recorder<2>>(s, FrameworkScene::state(s, GameStateID::Game), "G");
        inGame.label = "Game";
        inGame.hook = [&](std::string_view cb) {
            // Reads the current id from inside Game's enter callback. The expected value is still
            // Menu, so the id moves on only after the systems have been entered.
            if (cb == "OnStateEnter")
                seenDuringGameEnter = Bootstrap::Instance()->GetCurrentGamestateID();
        };
    });
    game.startUp();

    EXPECT_EQ(game.bootstrap->GetCurrentGamestateID(), c.current);
    Lines menu;
    // The "Update" ending also matches OnLateUpdate and OnFixedUpdate, so one check drops all
    // three ticks.
    for (const std::string& line : journal())
        if (line.starts_with("Menu.") && !line.ends_with("Update") && !line.ends_with("GameStart"))
            menu.push_back(line);
    EXPECT_EQ(menu, c.menuCalls);
    if (c.current == GameStateID::Game) {
        EXPECT_EQ(seenDuringGameEnter, GameStateID::Menu);
        EXPECT_EQ(game.bootstrap->GetLastGamestateID(), GameStateID::Menu);
    } else {
        // Menu was the only state entered and nothing was left, so there is no last state.
        EXPECT_FALSE(game.bootstrap->HasLastState());
    }
}

// The generator turns each case's name into part of the test name, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Lists, BootstrapLaunch,
                         ::testing::Values(LaunchCase{"SingleStateIgnoresTheArray",
                                                      false,
                                                      {GameStateID::Game},
                                                      GameStateID::Menu,
                                                      {"Menu.OnInit", "Menu.OnStateEnter"}},
                                           LaunchCase{"TwoStatesLeaveTheFirstAgain",
                                                      true,
                                                      {GameStateID::Menu, GameStateID::Game},
                                                      GameStateID::Game,
                                                      {"Menu.OnInit", "Menu.OnStateEnter",
                                                       "Menu.OnStateExit"}}),
                         [](const auto& info) { return info.param.name; });

TEST(Bootstrap, ChangeFromInsideTheLaunchStatesInitRunsNestedAndLeavesNoLastState) {
    Lines entered;
    // Kept at test scope because the layout returns before startUp() raises the event this
    // subscription is for.
    engine::Subscription entering;
    FrameworkScene game([&](FrameworkScene& g, Scene& s) {
        g.states->firstGameState = GameStateID::Loading;
        GameObject& loading = FrameworkScene::state(s, GameStateID::Loading);
        auto& loadingEnd = FrameworkScene::add<Recorder<1>>(s, loading, "End");
        loadingEnd.label = "End";
        loadingEnd.hook = [](std::string_view cb) {
            // The hook runs for every callback the recorder notes, so the name check limits the
            // change to OnInit. Loading is still being entered at this point, which makes this
            // change a nested one.
            if (cb == "OnInit") Bootstrap::Instance()->ChangeGameState(GameStateID::TapToPlay);
        };
        FrameworkScene::add<Recorder<2>>(s, loading, "After").label = "After";
        FrameworkScene::add<Recorder<3>>(s, FrameworkScene::state(s, GameStateID::TapToPlay), "T")
            .label = "Tap";
        entering = g.bootstrap->StateEnterEvent.add(
            [&](GameStateID id) { entered.push_back(GameStateName(id)); });
    });
    game.startUp();

    EXPECT_EQ(game.bootstrap->GetCurrentGamestateID(), GameStateID::TapToPlay);
    EXPECT_FALSE(game.bootstrap->HasLastState());
    // The nested change raises its enter event first, and the outer one raises Loading's when it
    // resumes. The last event therefore does not name the current state, which is TapToPlay.
    EXPECT_EQ(entered, (Lines{"TapToPlay", "Loading"}));
    // End.OnInit starts the nested change, which accounts for the lines up to Tap.OnStateEnter.
    // The last three lines are the outer entry resuming, so After is exited before it has been
    // initialised, and Loading's systems are entered after Tap's.
    EXPECT_EQ(
        journalOf({"OnInit", "OnStateEnter", "OnStateExit"}),
        (Lines{"End.OnInit", "End.OnStateExit", "After.OnStateExit", "Tap.OnInit",
               "Tap.OnStateEnter", "After.OnInit", "End.OnStateEnter", "After.OnStateEnter"}));
}

// A state fills its tick lists in a deferred task, so the frame that creates and enters it still
// finds them empty.
TEST(Bootstrap, TicksReachNoSystemOnTheFirstFrameAndEverySystemInOrderLater) {
    FrameworkScene game([](FrameworkScene& g, Scene& s) {
        g.states->firstGameState = GameStateID::Game;
        GameObject& inGame = FrameworkScene::state(s, GameStateID::Game);
        FrameworkScene::add<Recorder<1>>(s, inGame, "A").label = "A";
        FrameworkScene::add<Recorder<2>>(s, inGame, "B").label = "B";
    });
    game.startUp();
    EXPECT_TRUE(journalOf({"OnUpdate", "OnLateUpdate", "OnFixedUpdate"}).empty());
    journal().clear();
    game.t.frames(1);
    // Ticks go callback by callback, not system by system: both systems get OnFixedUpdate before
    // either gets OnUpdate. The list also fixes the count at one physics step for this frame.
    EXPECT_EQ(journalOf({"OnUpdate", "OnLateUpdate", "OnFixedUpdate"}),
              (Lines{"A.OnFixedUpdate", "B.OnFixedUpdate", "A.OnUpdate", "B.OnUpdate",
                     "A.OnLateUpdate", "B.OnLateUpdate"}));
}

TEST(Bootstrap, AThrowingUpdateIsLoggedAndTheNextFrameTicksEverySystem) {
    int throwsLeft = 1;
    FrameworkScene game([&](FrameworkScene& g, Scene& s) {
        g.states->firstGameState = GameStateID::Game;
        GameObject& inGame = FrameworkScene::state(s, GameStateID::Game);
        auto& first = FrameworkScene::add<Recorder<1>>(s, inGame, "A");
        first.label = "A";
        first.hook = [&](std::string_view cb) {
            // The counter is touched only on OnUpdate, since && stops early for other callbacks.
            // It goes from 1 to 0 on the first update, which throws, and later updates pass.
            if (cb == "OnUpdate" && throwsLeft-- > 0) throw std::runtime_error("drill jammed");
        };
        FrameworkScene::add<Recorder<2>>(s, inGame, "B").label = "B";
    });
    // The first frame ticks no system, so the throw comes in the second.
    game.t.frames(2);
    // B is absent because A's exception ended that frame's pass over the systems.
    EXPECT_EQ(journalOf({"OnUpdate"}), (Lines{"A.OnUpdate"}));
    EXPECT_TRUE(game.logContains("drill jammed"));
    journal().clear();
    game.t.frames(1);
    EXPECT_EQ(journalOf({"OnUpdate"}), (Lines{"A.OnUpdate", "B.OnUpdate"}));
}

TEST(Bootstrap, FrameTicksWithoutAnyStateDoNothing) {
    // The layout names Game as the first state but makes no state object for it, so the launch
    // change fails with a log line and leaves no current state.
    FrameworkScene game(
        [](FrameworkScene& g, Scene&) { g.states->firstGameState = GameStateID::Game; });
    game.t.frames(3);
    EXPECT_TRUE(game.logContains("cannot change to Game"));
    EXPECT_FALSE(game.bootstrap->HasCurrentState());
}

struct RestartProbeSignal : engine::Signal<> {};

TEST(Bootstrap, GameRestartEndsSavesClearsTheSignalBusAndReloadsTheScene) {
    Lines events;
    engine::Subscription saving, ending;
    FrameworkScene game([&](FrameworkScene& g, Scene& s) {
        g.states->firstGameState = GameStateID::Game;
        FrameworkScene::add<Recorder<1>>(s, FrameworkScene::state(s, GameStateID::Game), "A")
            .label = "A";
        // The layout runs again when the scene is reloaded, so saving and ending are then assigned
        // subscriptions to the new Bootstrap.
        saving = g.bootstrap->SaveEvent.add([&] { events.push_back("save"); });
        ending = g.bootstrap->GameEndEvent.add([&] { events.push_back("end"); });
    });
    engine::SignalBus& signals = game.t.engine.addService<engine::SignalBus>();
    game.startUp();
    // Puts the probe signal on the bus, so that the has() check after the restart shows it was
    // cleared.
    signals.get<RestartProbeSignal>();
    Bootstrap* before = game.bootstrap;

    before->GameRestart(0);
    EXPECT_EQ(journalOf({"OnGameEnd"}), (Lines{"A.OnGameEnd"}));
    // The end event precedes the save event, so whatever an end listener changes is already there
    // when the save listeners run.
    EXPECT_EQ(events, (Lines{"end", "save"}));
    EXPECT_FALSE(signals.has<RestartProbeSignal>());
    EXPECT_EQ(game.builds, 1);

    game.t.frames(1);  // the scene is replaced at the end of the frame
    EXPECT_EQ(game.builds, 2);
    // The frame before only swapped the scenes; this one gives the new Bootstrap its start-up.
    game.t.frames(1);
    ASSERT_NE(Bootstrap::Instance(), nullptr);
    // The rebuild assigned game.bootstrap anew, so equality shows that Instance() follows the new
    // scene.
    EXPECT_EQ(Bootstrap::Instance(), game.bootstrap);
    EXPECT_EQ(game.bootstrap->GetCurrentGamestateID(), GameStateID::Game);
}

// layout builds a scene with one configuration error, and message is a part of the log line that
// must report it.
struct StartUpErrorCase {
    const char* name;
    std::function<void(FrameworkScene&, Scene&)> layout;
    const char* message;
};

class BootstrapStartUpError : public ::testing::TestWithParam<StartUpErrorCase> {};

TEST_P(BootstrapStartUpError, StopsStartUpWithAMessageNamingTheCulprit) {
    FrameworkScene game(GetParam().layout);
    game.startUp();
    EXPECT_TRUE(game.logContains(GetParam().message))
        << ::testing::PrintToString(game.t.log.lines());
    // No system was called, so the error stops start-up before the first OnGameStart or OnInit.
    EXPECT_TRUE(journalOf({"OnGameStart", "OnInit"}).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Configuration, BootstrapStartUpError,
    ::testing::Values(
        StartUpErrorCase{"TwoSystemsOfOneClass",
                         [](FrameworkScene&, Scene& s) {
                             // Both child objects get a Recorder<1>, and the message must give the
                             // path of each, parent first.
                             GameObject& st = FrameworkScene::state(s, GameStateID::Loading);
                             FrameworkScene::add<Recorder<1>>(s, st, "One");
                             FrameworkScene::add<Recorder<1>>(s, st, "Two");
                         },
                         "two systems of class Recorder<1>, on 'State Loading/One' and on "
                         "'State Loading/Two'"},
        StartUpErrorCase{"NoPlayerRecord",
                         [](FrameworkScene& g, Scene& s) {
                             FrameworkScene::add<Recorder<1>>(
                                 s, FrameworkScene::state(s, GameStateID::Loading), "One");
                             (void)g;
                             // FrameworkScene has already pointed this installer at its player
                             // record when the layout runs. With null, its Process offers nothing
                             // for injection.
                             s.find("Installers")->getComponent<RecordsInstaller>()->record =
                                 nullptr;
                         },
                         "needs a PlayerDataInstaller"},
        StartUpErrorCase{"TwoStatesWithOneId",
                         [](FrameworkScene&, Scene& s) {
                             FrameworkScene::add<Recorder<1>>(
                                 s, FrameworkScene::state(s, GameStateID::Loading), "One");
                             // Called only for its effect, a second state object with the id
                             // Loading; the returned reference is not needed.
                             FrameworkScene::state(s, GameStateID::Loading);
                         },
                         "two state objects have the id Loading"},
        StartUpErrorCase{
            "JoiningAStateThatDoesNotExist",
            [](FrameworkScene&, Scene& s) {
                // Shared is passed as a state to join at the beginning, which also turns on
                // useAdditionalStates. No object with that id is created.
                FrameworkScene::add<Recorder<1>>(
                    s, FrameworkScene::state(s, GameStateID::Loading, {GameStateID::Shared}),
                    "One");
            },
            "joins Shared, but no state object has that id"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace drill::testing
