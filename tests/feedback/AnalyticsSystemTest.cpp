/*
 * Dispatches the game's analytics signals on the bus and checks the event names that come out, in
 * the log and in the events file alike. The second test launches twice on the same data to see
 * what is reported again.
 */
#include "feedback/AnalyticsSystem.h"

#include <gtest/gtest.h>

#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/signals/SignalBus.h"
#include "tests/support/EventsFile.h"
#include "tests/support/GameFixture.h"

namespace drill {
namespace {

class Analytics : public testing_support::GameFixture {};

TEST_F(Analytics, TheGamesSignalsBecomeNamedEventsInTheLogAndTheEventsFile) {
    start();
    auto& bus = engine::SignalBus::of(engine());
    // The signal carries a level counted from 0 and the name counts from 1: 0 becomes radius1 and
    // 2 becomes mining3.
    bus.get<UpgradeAnalyticsSignal>().dispatch(UpgradeType::ExplosionRadius, 0);
    bus.get<UpgradeAnalyticsSignal>().dispatch(UpgradeType::Mining, 2);
    bus.get<DrillDepthAnalyticsSignal>().dispatch(27);
    bus.get<ExtractedResourcesAnalyticsSignal>().dispatch(12);
    bus.get<SendAnalyticsEventSignal>().dispatch("LevelUp");

    // The first two names come from the launch itself, before any dispatch, and the order counts.
    const std::vector<std::string> sent = {
        "first_game_launch", "tutorial_started", "upgrade_explosion_radius1",
        "upgrade_mining3",   "drill_depth_27",   "extracted_resources_12",
        "level_up"};
    std::vector<std::string> logged;
    // A match at position 0 means the line starts with the prefix, whose 17 characters are then
    // cut off.
    for (const std::string& line : log->lines())
        if (line.rfind("=== MarbloomSDK: ", 0) == 0) logged.push_back(line.substr(17));
    EXPECT_EQ(logged, sent);
    EXPECT_EQ(testing_support::eventNames(dataDir / "events.jsonl"), sent);
}

TEST_F(Analytics, TheFirstLaunchIsReportedOnceForARecord) {
    start();
    EXPECT_TRUE(log->contains("=== MarbloomSDK: first_game_launch"));
    relaunch();
    EXPECT_FALSE(log->contains("first_game_launch"));
    EXPECT_FALSE(Bootstrap::Instance()->PlayerData()->isFirstLaunch);
    // The events file runs on across launches while the log starts anew. The unfinished tutorial
    // is reported by both launches.
    EXPECT_EQ(
        testing_support::eventNames(dataDir / "events.jsonl"),
        (std::vector<std::string>{"first_game_launch", "tutorial_started", "tutorial_started"}));
}

}  // namespace
}  // namespace drill
