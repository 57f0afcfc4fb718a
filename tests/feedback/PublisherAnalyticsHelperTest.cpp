/*
 * Checks the publisher's analytics helper on a bare engine, from name conversion up to the level
 * reports. Each event can leave two traces, a log line and a JSON line in a file, and the tests
 * compare them separately because the pairs and the logs flag affect them differently. The fixture
 * supplies the two services the helper works with and an empty scene for it to be made in.
 */
#include "feedback/PublisherAnalyticsHelper.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/analytics/GeneralAnalytics.h"
#include "engine/core/GameObject.h"
#include "tests/support/TestEngine.h"

namespace drill {
namespace {

// TutorialStarted gains an underscore before its second capital but none in front. Game Over gets
// one from the space and one from the capital, and the pair becomes one. The same pairing turns
// three underscores into two in a___b, while at the start of a name they are all dropped.
TEST(PublisherAnalyticsHelper, ConvertsNamesIntoLowerCaseWordsJoinedByUnderscores) {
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
        EXPECT_EQ(PublisherAnalyticsHelper::StringConverter(input), expected) << input;
}

// The services are members initialised in order: the engine before both, and the file path before
// the sink that receives it. The path differs from test to test through the test's name.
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
        // Clears what an earlier run may have left, since the tests compare the file from its
        // first line.
        std::filesystem::remove(file);
        t.engine.registerScene(0, [](engine::Scene&) {});
        t.engine.loadSceneNow(0);
    }
    // Runs before the members are destroyed, so the sink still exists when its file is removed.
    void TearDown() override { std::filesystem::remove(file); }
};

TEST_F(Helper, TheFirstCallStartsTheGeneralServiceOnceAndMakesTheHelper) {
    PublisherAnalyticsHelper& first = PublisherAnalyticsHelper::Instance(t.scene());
    EXPECT_TRUE(general.initialized());
    // The second call must find the helper made by the first, and the single log line below shows
    // that the service was not started again.
    EXPECT_EQ(&first, &PublisherAnalyticsHelper::Instance(t.scene()));
    EXPECT_EQ(first.gameObject().name(), "PublisherAnalyticsHelper");
    EXPECT_EQ(t.log.lines(), std::vector<std::string>{"General analytics service started"});
}

TEST_F(Helper, AnEventWithoutDataWritesExactlyItsOneLogLineAndItsFileLine) {
    auto& helper = PublisherAnalyticsHelper::Instance(t.scene());
    // Skips what was logged while the helper was being made, so the comparison covers the two
    // events alone.
    const std::size_t before = t.log.lines().size();
    helper.CustomEvent("upgrade_ExplosionRadius1");
    helper.CustomEvent("tutorial_started");
    EXPECT_EQ(std::vector<std::string>(t.log.lines().begin() + before, t.log.lines().end()),
              (std::vector<std::string>{"=== PublisherSDK: upgrade_explosion_radius1",
                                        "=== PublisherSDK: tutorial_started"}));
    // Read back with the sink still open, so the lines have to be written out at once. No frame
    // has run, which keeps the time at 0.0.
    std::ifstream in(file);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, R"({"event":"upgrade_explosion_radius1","params":{},"time":0.0})");
    EXPECT_EQ(second, R"({"event":"tutorial_started","params":{},"time":0.0})");
}

TEST_F(Helper, OnlyTheFirstPairDecidesWhetherThePairsAreSent) {
    auto& helper = PublisherAnalyticsHelper::Instance(t.scene());
    const std::size_t before = t.log.lines().size();
    helper.CustomEvent("Shop", PublisherAnalyticsHelper::DataPair{"ItemName", "BigDrill"});
    // A second pair without a first is logged but not sent: the file gets empty params for this
    // call, the log gets the price.
    helper.CustomEvent("Shop", std::nullopt, PublisherAnalyticsHelper::DataPair{"Price", "40"});
    // Stops the log lines from here on but not the events themselves, so the file ends up with
    // three lines and the log with two.
    helper.logs = false;
    helper.CustomEvent("quiet");
    EXPECT_EQ(std::vector<std::string>(t.log.lines().begin() + before, t.log.lines().end()),
              (std::vector<std::string>{"=== PublisherSDK: shop\nitem_name = big_drill",
                                        "=== PublisherSDK: shop\nprice = 40"}));
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"({"event":"shop","params":{"item_name":"big_drill"},"time":0.0})",
                         R"({"event":"shop","params":{},"time":0.0})",
                         R"({"event":"quiet","params":{},"time":0.0})"}));
}

// LevelComplete and LevelFailed are given no number. Each takes that of the latest LevelStart, so
// starting level 4 moves the failure from 3 to 4. The pair given to the first start does not carry
// over to the reports after it.
TEST_F(Helper, LevelReportsGoOnTheLevelOfTheLastStart) {
    auto& helper = PublisherAnalyticsHelper::Instance(t.scene());
    helper.LevelStart(3, PublisherAnalyticsHelper::DataPair{"Mode", "Daily"});
    helper.LevelComplete();
    helper.LevelStart(4);
    helper.LevelFailed();
    EXPECT_TRUE(t.log.contains("=== PublisherSDK: progression_start\nmode = daily"));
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

}  // namespace
}  // namespace drill
