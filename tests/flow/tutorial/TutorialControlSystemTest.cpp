// The first-time tutorial in the running game: started at start-up, the draw step completed by
// the first press, the upgrade step by the first purchase, and never again after that.

#include "flow/tutorial/TutorialControlSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/HeadlessRunner.h"
#include "data/persistence/SaveExtension.h"
#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/UI.h"
#include "ground/Drill.h"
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

// The start-up rule between the player record and the tutorial record, over every way either can
// be found, and a first press before, during or after the first jump: whatever the records say,
// the dig ends and the drill follows the route; the tutorial runs when neither record says it
// is over, and afterwards both agree.
enum class PlayerRecord { Absent, Unreadable, MidTutorial, PastTutorial };
enum class TutorialRecord { Absent, Unreadable, Finished };
enum class FirstPress { BeforeTheJump, DuringTheJump, AfterTheJump };

struct RecordsCase {
    PlayerRecord player;
    TutorialRecord tutorial;
    FirstPress press;
};

std::string caseName(const ::testing::TestParamInfo<RecordsCase>& info) {
    static const char* players[] = {"NoPlayerRecord", "UnreadablePlayerRecord", "PlayerMidTutorial",
                                    "PlayerPastTutorial"};
    static const char* tutorials[] = {"NoTutorialRecord", "UnreadableTutorialRecord",
                                      "TutorialRecordFinished"};
    static const char* presses[] = {"PressBeforeTheJump", "PressDuringTheJump",
                                    "PressAfterTheJump"};
    return std::string(players[static_cast<int>(info.param.player)]) +
           tutorials[static_cast<int>(info.param.tutorial)] +
           presses[static_cast<int>(info.param.press)];
}

class TutorialRecords : public TutorialFlow, public ::testing::WithParamInterface<RecordsCase> {
protected:
    void storeRecords() {
        engine::PreferenceStore& store = session->store();
        PlayerData player;
        player.isFirstLaunch = false;
        switch (GetParam().player) {
            case PlayerRecord::Absent:
                break;
            case PlayerRecord::Unreadable:
                store.setString("saveKey", "not a record\n");
                break;
            case PlayerRecord::MidTutorial:  // quit after the first dig, before buying
                player.tutorialDrawStepComplete = true;
                ASSERT_TRUE(SaveExtension::Save(store, player, "saveKey", engine().log()));
                break;
            case PlayerRecord::PastTutorial:
                player.tutorialDrawStepComplete = player.tutorialUpgradeStepComplete =
                    player.tutorialCompleted = true;
                ASSERT_TRUE(SaveExtension::Save(store, player, "saveKey", engine().log()));
                break;
        }
        switch (GetParam().tutorial) {
            case TutorialRecord::Absent:
                break;
            case TutorialRecord::Unreadable:
                store.setString("TutorialDataController", "{\"CompletedNodes\":");
                break;
            case TutorialRecord::Finished:
                store.setString("TutorialDataController", R"({"CompletedNodes":["FirstDig"]})");
                break;
        }
    }
    bool tutorialOver() const {
        return GetParam().player == PlayerRecord::PastTutorial ||
               GetParam().tutorial == TutorialRecord::Finished;
    }
    bool isOpen(const char* screen) {
        engine::GameObject* panel =
            engine().scene().find(std::string("Canvas/") + screen + "/Panel");
        return panel && panel->activeInHierarchy();
    }
    glm::vec2 at(glm::vec3 world) { return worldToScreen(*session, world); }
    void runUntil(double seconds) {
        while (engine().clock().time() < seconds) frames(1);
    }
    // A finger drawn from `from` down to `to` over 0.8 s, then lifted.
    void stroke(glm::vec2 from, glm::vec3 to) {
        engine().input().press(from);
        frames(1);
        const glm::vec2 end = at(to);
        for (int i = 1; i <= 48; ++i) {
            engine().input().move(from + (end - from) * (static_cast<float>(i) / 48.0f));
            frames(1);
        }
        engine().input().release(end);
        frames(1);
    }
    // A player past the tutorial taps to throw the drill in; the time of the throw.
    double throwIfAsked(double jumpStart) {
        if (!isOpen("TapToPlayUI")) return jumpStart;
        EXPECT_TRUE(engine::UI::of(engine()).clickByPath("Canvas/TapToPlayUI/Panel/Tap"));
        return engine().clock().time();
    }
};

TEST_P(TutorialRecords, EveryDigEndsAndBothRecordsAgreeAfterwards) {
    storeRecords();
    const glm::vec3 routeEnd(0.3f, -4.5f, 0.0f);
    session->start();
    double jumpStart = 0.0;
    if (GetParam().press == FirstPress::BeforeTheJump) {
        // Down in the very frame that starts the game, before the drill leaves its stand.
        stroke({540, 1300}, routeEnd);
        jumpStart = throwIfAsked(jumpStart);
    } else {
        frames(2);
        jumpStart = throwIfAsked(jumpStart);
        runUntil(jumpStart + (GetParam().press == FirstPress::DuringTheJump ? 0.5 : 1.5));
        stroke(at({0.0f, -1.5f, 0.0f}), routeEnd);
    }
    // The jump lands (a press-and-release on the tap screen has thrown the drill too).
    for (int i = 0; i < 60 * 3 && !inState(GameStateID::Game); ++i) frames(1);
    ASSERT_TRUE(inState(GameStateID::Game));
    frames(12);
    // A player who sees no route (the finger went up before the dig began) draws one.
    if (game().pathPoints.empty()) stroke(at({0.0f, -1.5f, 0.0f}), routeEnd);

    for (int i = 0; i < 60 * 25 && !game().drillExploded; ++i) frames(1);
    EXPECT_TRUE(game().drillExploded) << "the dig never ended";
    EXPECT_LT(game().drill->transform().position().y, -3.0f) << "the route was not followed";

    const PlayerData saved = stored();
    EXPECT_EQ(saved.tutorialCompleted, tutorialOver());
    EXPECT_TRUE(saved.tutorialDrawStepComplete);
    EXPECT_EQ(log->contains("Tutorial step DrawTutorialStep begins"), !tutorialOver());
    const std::vector<std::string> sent = events();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "tutorial_started"), tutorialOver() ? 0 : 1);
    EXPECT_FALSE(hintShown());
}

std::vector<RecordsCase> everyRecordsCase() {
    std::vector<RecordsCase> cases;
    for (PlayerRecord p : {PlayerRecord::Absent, PlayerRecord::Unreadable,
                           PlayerRecord::MidTutorial, PlayerRecord::PastTutorial})
        for (TutorialRecord t :
             {TutorialRecord::Absent, TutorialRecord::Unreadable, TutorialRecord::Finished})
            for (FirstPress f :
                 {FirstPress::BeforeTheJump, FirstPress::DuringTheJump, FirstPress::AfterTheJump})
                cases.push_back({p, t, f});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRecordAndPress, TutorialRecords,
                         ::testing::ValuesIn(everyRecordsCase()), caseName);

}  // namespace
}  // namespace drill
