// The first-time tutorial in the running game: started at start-up, the draw step completed by
// the first press, the upgrade step by the first purchase, and never again after that.

#include "flow/tutorial/TutorialControlSystem.h"

#include <gtest/gtest.h>

#include "data/persistence/SaveExtension.h"
#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "tests/support/EventsFile.h"
#include "tests/support/GameFixture.h"

namespace drill {
namespace {

class TutorialFlow : public testing_support::GameFixture {
protected:
    bool hintShown() { return engine().scene().find("Canvas/TutorialUI/Panel")->activeSelf(); }
    void tap() {
        engine().input().press({540, 1300});
        frames(1);
        engine().input().release({540, 1300});
        frames(1);
    }
    PlayerData& player() { return *Bootstrap::Instance()->PlayerData(); }
    PlayerData stored() {
        return SaveExtension::Load(session->store(), "saveKey", PlayerData{}, engine().log());
    }
    std::vector<std::string> events() {
        return testing_support::eventNames(dataDir / "events.jsonl");
    }
};

TEST_F(TutorialFlow, TheFirstPressCompletesTheDrawStepAndTheHintStaysUpUntilThen) {
    start();
    EXPECT_TRUE(hintShown());
    EXPECT_TRUE(log->contains("Tutorial step DrawTutorialStep begins"));
    // Every state change closes all screens; the waiting hint comes back with the dig.
    Bootstrap::Instance()->ChangeGameState(GameStateID::Game);
    EXPECT_TRUE(hintShown());

    int launches = 0;
    engine::SignalBus::of(engine()).get<LaunchLifeTimerSignal>().addListener([&] { ++launches; });
    tap();
    EXPECT_EQ(launches, 1);
    EXPECT_FALSE(hintShown());
    EXPECT_TRUE(stored().tutorialDrawStepComplete);
    EXPECT_FALSE(stored().tutorialCompleted);
    EXPECT_LT(log->indexOf("Tutorial step DrawTutorialStep completed"),
              log->indexOf("Tutorial step UpgradeLifetimeTutorialStep begins"));
    EXPECT_EQ(events(), (std::vector<std::string>{"first_game_launch", "tutorial_started",
                                                  "tutorial_step1_draw_path"}));

    tap();  // later presses belong to the game alone
    Bootstrap::Instance()->ChangeGameState(GameStateID::TapToPlay);
    Bootstrap::Instance()->ChangeGameState(GameStateID::Game);
    EXPECT_EQ(launches, 1);
    EXPECT_FALSE(hintShown());
}

TEST_F(TutorialFlow, QuittingAfterTheFirstDigStartsAgainFromTheDrawingStep) {
    start();
    tap();
    ASSERT_TRUE(player().tutorialDrawStepComplete);
    relaunch();
    EXPECT_FALSE(player().tutorialDrawStepComplete);
    EXPECT_FALSE(stored().tutorialDrawStepComplete);
    EXPECT_TRUE(log->contains("Tutorial step DrawTutorialStep begins"));
    EXPECT_TRUE(hintShown());
    EXPECT_FALSE(session->store().has("TutorialDataController"));
    EXPECT_EQ(events(), (std::vector<std::string>{"first_game_launch", "tutorial_started",
                                                  "tutorial_step1_draw_path", "tutorial_started"}));
}

TEST_F(TutorialFlow, AnyFirstUpgradeCompletesTheTutorialForGood) {
    start();
    tap();
    engine::SignalBus::of(engine()).get<UpgradeAnalyticsSignal>().dispatch(
        UpgradeType::ExplosionRadius, 0);
    EXPECT_TRUE(stored().tutorialUpgradeStepComplete);
    EXPECT_TRUE(stored().tutorialCompleted);
    EXPECT_EQ(session->store().getString("TutorialDataController"),
              R"({"CompletedNodes":["FirstDig"]})");
    EXPECT_LT(log->indexOf("Node with key: FirstDig completed"), log->indexOf("Tutorial passed"));
    // The step heard the purchase before analytics did: the newest listener runs first.
    const std::vector<std::string> firstRun = {
        "first_game_launch",          "tutorial_started",   "tutorial_step1_draw_path",
        "tutorial_step2_buy_upgrade", "tutorial_completed", "upgrade_explosion_radius1"};
    EXPECT_EQ(events(), firstRun);

    relaunch();
    EXPECT_FALSE(hintShown());
    EXPECT_FALSE(log->contains("Tutorial step"));
    tap();
    engine::SignalBus::of(engine()).get<UpgradeAnalyticsSignal>().dispatch(UpgradeType::Mining, 0);
    std::vector<std::string> both = firstRun;
    both.push_back("upgrade_mining1");
    EXPECT_EQ(events(), both);
}

}  // namespace
}  // namespace drill
