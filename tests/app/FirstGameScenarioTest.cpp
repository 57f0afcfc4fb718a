// A fresh record's first game on the headless runner, driven by scenarios/first_game.txt: the
// tutorial leads the player through the first dig and the first purchase, and is never seen
// again.

#include <gtest/gtest.h>

#include <regex>

#include "app/HeadlessRunner.h"
#include "data/persistence/SaveExtension.h"
#include "data/records/PlayerData.h"
#include "engine/core/GameObject.h"
#include "tests/support/EventsFile.h"
#include "tests/support/GameFixture.h"

namespace {

class FirstGame : public testing_support::GameFixture {
protected:
    int play(const std::string& name) {
        drill::HeadlessRun run;
        run.scenario =
            drill::ScenarioScript::load(std::string(DRILL_SOURCE_DIR) + "/scenarios/" + name);
        return drill::runHeadless(*session, run);
    }
    bool isOpen(const std::string& screen) {
        engine::GameObject* panel = engine().scene().find("Canvas/" + screen + "/Panel");
        return panel && panel->activeInHierarchy();
    }
    const std::string& lineWith(const std::string& text) {
        static const std::string none;
        const int at = log->indexOf(text);
        return at < 0 ? none : log->lines()[static_cast<std::size_t>(at)];
    }
};

TEST_F(FirstGame, TheTutorialLeadsThroughTheFirstDigAndPurchaseAndIsThenGone) {
    ASSERT_EQ(play("first_game.txt"), 0);
    EXPECT_FALSE(log->contains("cannot click"));  // each screen was open for its button

    // No tap: the drill jumped in by itself and the first press started the countdown.
    const auto events = testing_support::eventNames(dataDir / "events.jsonl");
    ASSERT_EQ(events.size(), 8u) << ::testing::PrintToString(events);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
              (std::vector<std::string>{"first_game_launch", "tutorial_started",
                                        "tutorial_step1_draw_path"}));
    EXPECT_TRUE(std::regex_match(events[3], std::regex("drill_depth_[0-9]+"))) << events[3];
    EXPECT_TRUE(std::regex_match(events[4], std::regex("extracted_resources_[1-9][0-9]*")))
        << events[4];
    // The upgrade step hears the purchase first: the newest listener runs first.
    EXPECT_EQ(std::vector<std::string>(events.begin() + 5, events.end()),
              (std::vector<std::string>{"tutorial_step2_buy_upgrade", "tutorial_completed",
                                        "upgrade_lifetime1"}));

    // The tally pays 20 a kind; back between digs the wallet held the tutorial's 20.
    const std::string tally = lineWith("Ore tally: ");
    EXPECT_TRUE(std::regex_match(tally, std::regex("Ore tally: ([0-9]+ [A-Za-z]+ for 20(, )?)+ "
                                                   "\\([0-9]+ pieces?\\)")))
        << tally;
    const int restart = log->indexOf("Restart: ");
    ASSERT_GE(restart, 0);
    bool twentyAtTheReturn = false;
    for (std::size_t i = static_cast<std::size_t>(restart); i < log->lines().size(); ++i)
        twentyAtTheReturn |= log->lines()[i].find("money 20 -> ") != std::string::npos;
    EXPECT_TRUE(twentyAtTheReturn);
    EXPECT_EQ(session->store().getString("TutorialDataController"),
              R"({"CompletedNodes":["FirstDig"]})");
    const drill::PlayerData saved = drill::SaveExtension::Load(session->store(), "saveKey",
                                                               drill::PlayerData{}, engine().log());
    EXPECT_TRUE(saved.tutorialCompleted);

    // The next start: no tutorial at all, the tap and upgrades screens together.
    relaunch();
    EXPECT_FALSE(log->contains("tutorial"));
    EXPECT_FALSE(log->contains("Tutorial"));
    EXPECT_TRUE(isOpen("TapToPlayUI"));
    EXPECT_TRUE(isOpen("UpgradesUI"));
    EXPECT_FALSE(isOpen("TutorialUI"));
}

}  // namespace
