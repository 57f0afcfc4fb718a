// The tutorial on the headless runner with a scripted finger, as a run of the game reports it.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/HeadlessRunner.h"
#include "tests/support/EventsFile.h"
#include "tests/support/GameFixture.h"

namespace {

class TutorialScenario : public testing_support::GameFixture {
protected:
    int play(const std::string& name) {
        drill::HeadlessRun run;
        run.scenario =
            drill::ScenarioScript::load(std::string(DRILL_SOURCE_DIR) + "/scenarios/" + name);
        return drill::runHeadless(*session, run);
    }
    // Positions of the lines in the log, in the order given; -1 for a missing line.
    std::vector<int> positions(const std::vector<std::string>& texts) {
        std::vector<int> at;
        for (const std::string& t : texts) at.push_back(log->indexOf(t));
        return at;
    }
};

TEST_F(TutorialScenario, AFreshRecordIsLedThroughTheDrawingStepAndAgainAfterAQuit) {
    ASSERT_EQ(play("first_dig_tutorial.txt"), 0);
    const std::vector<int> at = positions(
        {"=== PublisherSDK: first_game_launch", "=== PublisherSDK: tutorial_started",
         "Tutorial step DrawTutorialStep completed", "=== PublisherSDK: tutorial_step1_draw_path",
         "Tutorial step UpgradeLifetimeTutorialStep begins"});
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.front() >= 0)
        << ::testing::PrintToString(at);

    // Quit after the first dig: the next start leads the player through drawing again.
    relaunch();
    EXPECT_TRUE(log->contains("Tutorial step DrawTutorialStep begins"));
    const auto events = testing_support::eventNames(dataDir / "events.jsonl");
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
              (std::vector<std::string>{"first_game_launch", "tutorial_started",
                                        "tutorial_step1_draw_path"}));
    EXPECT_EQ(events.back(), "tutorial_started");
    EXPECT_EQ(std::count(events.begin(), events.end(), "first_game_launch"), 1);
}

}  // namespace
