/*
 * Pins the values that new player, game and configuration records start with, and checks that a
 * player's drill statistics are a copy. Code that fills only some fields relies on these defaults,
 * as does loading a stored record that lacks some.
 */
#include <gtest/gtest.h>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"

namespace {

TEST(PlayerData, ANewRecordIsAFirstLaunchWithNoStatsAndNoMoney) {
    const drill::PlayerData data;
    EXPECT_FALSE(data.drillStats.has_value());
    EXPECT_EQ(data.wallet.CurrentMoney(), 0);
    EXPECT_TRUE(data.upgradeData.empty());
    EXPECT_TRUE(data.oreRewards.empty());
    EXPECT_TRUE(data.isFirstLaunch);
    EXPECT_TRUE(data.hapticEnabled);
    EXPECT_FALSE(data.tutorialDrawStepComplete || data.tutorialUpgradeStepComplete ||
                 data.tutorialCompleted);
    EXPECT_EQ(data.currentLevel, 1);
}

TEST(GameData, ANewRecordHasFullSpeedAnAllZeroRotationAndNoOreCounters) {
    const drill::GameData game;
    EXPECT_EQ(game.speedPercentModifier, 100);
    EXPECT_EQ(game.drillInitRotation.x, 0);
    EXPECT_EQ(game.drillInitRotation.y, 0);
    EXPECT_EQ(game.drillInitRotation.z, 0);
    // An identity rotation would have w = 1, so four zeros are not the same as "no rotation".
    EXPECT_EQ(game.drillInitRotation.w, 0);
    EXPECT_FALSE(game.minedOre.has_value());
    EXPECT_FALSE(game.drillExploded || game.finishReached);
    EXPECT_EQ(game.drill, nullptr);
}

TEST(GameConfig, ANewConfigurationHasTheInitialValues) {
    const drill::GameConfig config;
    EXPECT_EQ(config.GroundRaycastLayer, 0u);
    EXPECT_EQ(config.FirstDrillJumpPower, 2);
    EXPECT_EQ(config.FirstDrillJumpTime, 1);
    EXPECT_EQ(config.MinMineableSize, 0.5f);
    EXPECT_EQ(config.MaxMineableSize, 1);
    EXPECT_EQ(config.MinMineableGap, 0);
    EXPECT_EQ(config.MaxMineableGap, 0);
    EXPECT_EQ(config.MaxMineableDepth, -50);
    EXPECT_EQ(config.CameraShakeIntensity, 1);
    EXPECT_EQ(config.CameraShakeTime, 0.5f);
    // 0.3 has no exact binary form, so the f suffix matters: a float field holding 0.3f does not
    // equal the double 0.3.
    EXPECT_EQ(config.MinDistanceBetweenPathPoints, 0.3f);
    EXPECT_EQ(config.DrillRotateSpeed, 200);
    EXPECT_EQ(config.MinedOreCount, 3);
}

TEST(DrillStats, ThePlayersCopyIsIndependentOfTheBaseValues) {
    drill::GameConfig config;
    config.baseDrillStats = {10, 2, 3};
    drill::PlayerData player;
    player.drillStats = config.baseDrillStats;
    // The arrow needs a value in the optional. A new player has none, so the assignment above must
    // come first.
    player.drillStats->damage = 7;
    EXPECT_EQ(config.baseDrillStats, (drill::DrillStats{10, 2, 3}));
}

}  // namespace
