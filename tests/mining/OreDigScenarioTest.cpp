// One whole dig on the real default scene, driven by scenarios/dig_ore.txt: the route passes
// ore, the lifetime runs out, the drill explodes; the log tells the story.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/HeadlessRunner.h"
#include "app/ScenarioPlayer.h"
#include "app/ScenarioScript.h"
#include "data/records/PlayerData.h"
#include "engine/ui/UI.h"
#include "framework/GameStateID.h"
#include "tests/mining/MiningGame.h"

namespace drill::testing {
namespace {

class OreDig : public testing_support::GameFixture {
protected:
    int linesWith(const std::string& text) {
        return static_cast<int>(
            std::count_if(log->lines().begin(), log->lines().end(),
                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
};

TEST_F(OreDig, TheRouteMinesTheOreItPassesAndTheBlastEndsTheDig) {
    // A returning player past the tutorial (no tutorial step hears the presses): a tap throws
    // the drill in, and the dig begins when it lands.
    start();
    PlayerData& record = *Bootstrap::Instance()->PlayerData();
    record.tutorialDrawStepComplete = record.tutorialUpgradeStepComplete = true;
    record.tutorialCompleted = true;
    Bootstrap::Instance()->SaveGame();
    relaunch();
    std::string why;
    ASSERT_TRUE(engine::UI::of(engine()).clickByPath("Canvas/TapToPlayUI/Panel/Tap", &why)) << why;
    for (int i = 0; i < 600 && !inState(GameStateID::Game); ++i) frames(1);
    ASSERT_TRUE(inState(GameStateID::Game));

    auto player = makeScenarioPlayer(
        *session, ScenarioScript::load(std::string(DRILL_SOURCE_DIR) + "/scenarios/dig_ore.txt"));
    while (!player.finished()) {
        player.beforeFrame();
        engine().runFrame();
    }

    EXPECT_EQ(linesWith("Spawned 21 pieces of ore"), 1);
    EXPECT_EQ(linesWith("Mined Coal"), 3);
    EXPECT_EQ(linesWith("Mined Copper"), 3);
    const int up = log->indexOf("The drill's lifetime is up");
    const int blast = log->indexOf("The drill exploded");
    const int caught = log->indexOf("The blast caught 1 piece of ore");
    EXPECT_TRUE(up >= 0 && up < blast && blast < caught) << up << " " << blast << " " << caught;
    EXPECT_TRUE(game().drillExploded);
    EXPECT_EQ((*game().minedOre)[0], 3);
    EXPECT_EQ((*game().minedOre)[1], 3);  // the last one through the blast
}

}  // namespace
}  // namespace drill::testing
