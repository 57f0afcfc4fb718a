/*
 * Drives the analytics helper directly and compares its two outputs, the log lines and the JSON
 * lines in the events file. Most tests use a bare engine with an empty scene, where the first
 * Instance() call has to make the helper and start the general service. The last test runs the
 * whole game and checks that a helper first made in the middle of a dig is still the same object
 * after a restart.
 */
#include "feedback/MarbloomHelper.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/signals/ProjectSignals.h"
#include "engine/analytics/GeneralAnalytics.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/signals/SignalBus.h"
#include "tests/support/EventsFile.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TestEngine.h"

namespace drill {
namespace {

// Capitals begin a new word, digits do not, and a space counts as an underscore. Runs shrink by
// pairs and not down to one: three underscores in a___b leave two. Leading underscores go
// entirely, so a name made of nothing else comes out empty.
TEST(MarbloomHelper, ConvertsNamesIntoLowerCaseWordsJoinedByUnderscores) {
    const std::pair<const char*, const char*> cases[] = {
        {"upgrade_ExplosionRadius2", "upgrade_explosion_radius2"},
        {"upgrade_Lifetime1", "upgrade_lifetime1"},
        {"first_game_launch", "first_game_launch"},
        {"drill_depth_27", "drill_depth_27"},
        {"TutorialStarted", "tutorial_started"},
        {"Game Over", "game_over"},
        {"a___b", "a__b"},
        {"__Lead", "lead"},
        {"ABC", "a_b_c"},
        {"", ""},
        {"___", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(MarbloomHelper::StringConverter(input), expected) << input;
}

// The order of the members matters: the sink's initialiser uses both the path and the engine, so
// these stand above it. The path contains the test's name, so tests of this fixture do not share a
// file.
struct Helper : ::testing::Test {
    std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("drill-helper-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jsonl");
    testing_support::TestEngine t;
    engine::GeneralAnalytics& general =
        t.engine.addService<engine::GeneralAnalytics>(t.engine.log());
    engine::AnalyticsEventSink& sink =
        t.engine.addService<engine::AnalyticsEventSink>(t.engine.clock(), t.engine.log(), file);
    void SetUp() override {
        // Lines left over from an interrupted run could otherwise be read as this test's events.
        std::filesystem::remove(file);
        // The scene is registered empty, so a helper found in it later was made by Instance().
        t.engine.registerScene(0, [](engine::Scene&) {});
        t.engine.loadSceneNow(0);
    }
    void TearDown() override { std::filesystem::remove(file); }
};

TEST_F(Helper, TheFirstCallStartsTheGeneralServiceOnceAndMakesTheHelper) {
    MarbloomHelper& first = MarbloomHelper::Instance(t.scene());
    EXPECT_TRUE(general.initialized());
    EXPECT_EQ(&first, &MarbloomHelper::Instance(t.scene()));
    EXPECT_EQ(first.gameObject().name(), "MarbloomHelper");
    // The whole log is compared after two Instance() calls, so a second start of the service would
    // show up as an extra line.
    EXPECT_EQ(t.log.lines(), std::vector<std::string>{"General analytics service started"});
}

TEST_F(Helper, AnEventWithoutDataWritesExactlyItsOneLogLineAndItsFileLine) {
    auto& helper = MarbloomHelper::Instance(t.scene());
    // Lines from here on belong to the events; the service's start message comes before.
    const std::size_t before = t.log.lines().size();
    helper.CustomEvent("upgrade_ExplosionRadius1");
    helper.CustomEvent("tutorial_started");
    EXPECT_EQ(std::vector<std::string>(t.log.lines().begin() + before, t.log.lines().end()),
              (std::vector<std::string>{"=== MarbloomSDK: upgrade_explosion_radius1",
                                        "=== MarbloomSDK: tutorial_started"}));
    // The sink is still alive while the file is read, so each event must have reached the file by
    // the time the call returns. The time stays 0.0 because no frame has run.
    std::ifstream in(file);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, R"({"event":"upgrade_explosion_radius1","params":{},"time":0.0})");
    EXPECT_EQ(second, R"({"event":"tutorial_started","params":{},"time":0.0})");
}

// With the first pair absent, the second call writes empty params to the file although its log
// line still shows the price. Names and values are both converted, as BigDrill becomes big_drill.
TEST_F(Helper, OnlyTheFirstPairDecidesWhetherThePairsAreSent) {
    auto& helper = MarbloomHelper::Instance(t.scene());
    const std::size_t before = t.log.lines().size();
    helper.CustomEvent("Shop", MarbloomHelper::DataPair{"ItemName", "BigDrill"});
    helper.CustomEvent("Shop", std::nullopt, MarbloomHelper::DataPair{"Price", "40"});
    // Silences the log alone; the event still goes to the file as its third line.
    helper.logs = false;
    helper.CustomEvent("quiet");
    EXPECT_EQ(std::vector<std::string>(t.log.lines().begin() + before, t.log.lines().end()),
              (std::vector<std::string>{"=== MarbloomSDK: shop\nitem_name = big_drill",
                                        "=== MarbloomSDK: shop\nprice = 40"}));
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"({"event":"shop","params":{"item_name":"big_drill"},"time":0.0})",
                         R"({"event":"shop","params":{},"time":0.0})",
                         R"({"event":"quiet","params":{},"time":0.0})"}));
}

// The closing reports take no level, so the helper has to remember it: 3 for the completed one,
// then 4 for the failed one after the second start.
TEST_F(Helper, LevelReportsGoOnTheLevelOfTheLastStart) {
    auto& helper = MarbloomHelper::Instance(t.scene());
    helper.LevelStart(3, MarbloomHelper::DataPair{"Mode", "Daily"});
    helper.LevelComplete();
    helper.LevelStart(4);
    helper.LevelFailed();
    EXPECT_TRUE(t.log.contains("=== MarbloomSDK: progression_start\nmode = daily"));
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  R"({"event":"progression_start","level":3,"params":{"mode":"daily"},"time":0.0})",
                  R"({"event":"progression_complete","level":3,"params":{},"time":0.0})",
                  R"({"event":"progression_start","level":4,"params":{},"time":0.0})",
                  R"({"event":"progression_failed","level":4,"params":{},"time":0.0})"}));
}

// A player past the tutorial makes no analytics call at start-up: the helper's first use comes
// mid-dig, and the level's restart (which clears what the dig made) must leave it.
class HelperInTheGame : public testing_support::GameFixture {};

TEST_F(HelperInTheGame, AHelperFirstUsedMidDigOutlivesTheRestart) {
    startDig();
    // Takes away the helper that the game may have made by now, to get the state of a player whose
    // start-up made none. The frame lets the removal take effect before the lookup.
    engine().scene().destroy(*engine().scene().find("MarbloomHelper"));
    frames(1);
    ASSERT_EQ(engine().scene().find("MarbloomHelper"), nullptr);
    auto& bus = engine::SignalBus::of(engine());
    // Has to come before the Instance() call below, which would otherwise make the helper itself.
    bus.get<SendAnalyticsEventSignal>().dispatch("drill_depth_5");
    // A handle, not a plain pointer, so that a destroyed helper reads as null afterwards.
    const engine::Handle<MarbloomHelper> helper(&MarbloomHelper::Instance(engine().scene()));
    bus.get<RestartGameSignal>().dispatch();
    frames(2);
    ASSERT_NE(helper.get(), nullptr) << "the restart destroyed the helper";
    // Instance() makes a helper when there is none, so the addresses are compared to rule out a
    // replacement.
    EXPECT_EQ(&MarbloomHelper::Instance(engine().scene()), helper.get());
    EXPECT_NE(engine().scene().find("MarbloomHelper"), nullptr);

    // The events file and the log tell the same story, event for event.
    std::vector<std::string> logged;
    for (const std::string& line : log->lines())
        if (line.rfind("=== MarbloomSDK: ", 0) == 0) logged.push_back(line.substr(17));
    EXPECT_EQ(testing_support::eventNames(dataDir / "events.jsonl"), logged);
}

}  // namespace
}  // namespace drill
