/*
 * Checks the order of FSMProcessor's exit and enter events and what it keeps when a change fails.
 * Machine subscribes to both events and writes each as a line such as "exit Menu", so a test can
 * compare the whole sequence.
 */
#include "framework/FSMProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drill {
namespace {

using Lines = std::vector<std::string>;

// The listeners capture this, so a Machine must stay where it was built.
struct Machine {
    FSMProcessor<GameStateID, std::string> fsm;
    Lines events;
    engine::Subscription listeners[2];
    Machine() {
        listeners[0] = fsm.OnStateExit.add(
            [this](GameStateID id) { events.push_back(std::string("exit ") + GameStateName(id)); });
        listeners[1] = fsm.OnStateEnter.add([this](GameStateID id) {
            events.push_back(std::string("enter ") + GameStateName(id));
        });
    }
};

TEST(FSMProcessor, ASecondRegistrationOfAKeyKeepsTheFirstState) {
    Machine m;
    m.fsm.AddState(GameStateID::Game, "A");
    m.fsm.AddState(GameStateID::Game, "B");
    EXPECT_EQ(m.fsm.GetState(GameStateID::Game), "A");
    EXPECT_THROW(m.fsm.GetState(GameStateID::Menu), std::out_of_range);
}

TEST(FSMProcessor, TheFirstChangeOnlyEntersAndLaterOnesExitTheOldKeyFirst) {
    Machine m;
    m.fsm.AddState(GameStateID::Menu, "menu");
    m.fsm.AddState(GameStateID::Game, "game");
    m.fsm.ChangeState(GameStateID::Menu);
    m.fsm.ChangeState(GameStateID::Game);
    // A change to the current key is not skipped: the state is exited and entered again.
    m.fsm.ChangeState(GameStateID::Game);
    EXPECT_EQ(m.events,
              (Lines{"enter Menu", "exit Menu", "enter Game", "exit Game", "enter Game"}));
    EXPECT_EQ(m.fsm.CurrentState(), "game");
}

TEST(FSMProcessor, AChangeToAnUnregisteredKeyFailsAfterTheExitAndKeepsTheOldState) {
    Machine m;
    m.fsm.AddState(GameStateID::Menu, "menu");
    m.fsm.ChangeState(GameStateID::Menu);
    // The exit event goes out before the lookup of Shop throws. Listeners have then heard "exit
    // Menu" although Menu is still the current state.
    EXPECT_THROW(m.fsm.ChangeState(GameStateID::Shop), std::out_of_range);
    EXPECT_EQ(m.events, (Lines{"enter Menu", "exit Menu"}));
    EXPECT_EQ(m.fsm.CurrentStateKey(), GameStateID::Menu);
    EXPECT_EQ(m.fsm.CurrentState(), "menu");
}

}  // namespace
}  // namespace drill
