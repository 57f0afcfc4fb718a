// One whole first dig on the headless runner, driven by scenarios/whole_dig.txt: the route mines
// ore, the lifetime runs out, the blast catches one more piece, the tally's OK pays the reward,
// and the stored record that `drill --print-save` shows holds the new money.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "app/HeadlessRunner.h"
#include "app/PrintSave.h"
#include "app/ScenarioPlayer.h"
#include "tests/support/GameFixture.h"

namespace {

class WholeDig : public testing_support::GameFixture {};

TEST_F(WholeDig, TheLogTellsTheDigsStoryAndTheStoredRecordHoldsTheReward) {
    drill::HeadlessRun run;
    run.scenario =
        drill::ScenarioScript::load(std::string(DRILL_SOURCE_DIR) + "/scenarios/whole_dig.txt");
    ASSERT_EQ(drill::runHeadless(*session, run), 0);
    EXPECT_FALSE(log->contains("cannot click"));

    const std::vector<std::string> story = {"Mined Coal (3 this dig)",
                                            "Mined Copper (2 this dig)",
                                            "The drill's lifetime is up",
                                            "The blast caught 1 piece of ore",
                                            "Mined Copper (3 this dig)",
                                            "Ore tally: 3 Coal for 20, 3 Copper for 20 (6 pieces)",
                                            "Restart: ",
                                            "Reward: 40 credited for 2 ore kinds, money 20 -> 60"};
    int previous = -1;
    for (const std::string& line : story) {
        const int at = log->indexOf(line);
        EXPECT_GT(at, previous) << line;
        previous = at;
    }

    std::ostringstream printed;
    ASSERT_EQ(drill::printSave(options, printed), 0);
    EXPECT_NE(printed.str().find("\"currentMoney\": 60.0"), std::string::npos) << printed.str();
    EXPECT_NE(printed.str().find("\"oreRewards\": []"), std::string::npos) << printed.str();
}

// The tally's OK stores the prices before the reward is paid: a game killed right after the
// restart, while its store's thread may still be syncing the save to the disk, pays them at
// the next start.
TEST_F(WholeDig, AGameKilledRightAfterTheRestartPaysTheDigsRewardAtTheNextStart) {
    log.reset();
    session.reset();  // the child plays on a store of its own
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        drill::GameSession game(options);
        engine::LogCapture said(game.engine().log());
        game.engine().clock().useFixedFrames(1.0f / 60.0f);
        game.start();
        auto player = drill::makeScenarioPlayer(
            game, drill::ScenarioScript::load(std::string(DRILL_SOURCE_DIR) +
                                              "/scenarios/whole_dig.txt"));
        while (!player.finished()) {
            player.beforeFrame();
            game.engine().runFrame();
            if (said.contains("Restart: ")) ::raise(SIGKILL);
        }
        ::_exit(3);  // no restart came
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game was not killed at its restart: " << status;

    session = std::make_unique<drill::GameSession>(options);
    log = std::make_unique<engine::LogCapture>(engine().log());
    engine().clock().useFixedFrames(1.0f / 60.0f);
    start();
    for (int i = 0; i < 600 && !log->contains("Reward: 40 credited"); ++i) frames(1);
    EXPECT_TRUE(log->contains("Reward: 40 credited for 2 ore kinds, money 20 -> 60"));
    std::ostringstream printed;
    ASSERT_EQ(drill::printSave(options, printed), 0);
    EXPECT_NE(printed.str().find("\"currentMoney\": 60.0"), std::string::npos) << printed.str();
}

}  // namespace
