#pragma once
// The analytics event names the game sends (on SendAnalyticsEventSignal, or built from the other
// analytics signals' payloads), and the builders of the numbered ones. Integers are written in
// plain decimal.

#include <cstdint>
#include <string>

#include "data/records/UpgradeType.h"

namespace drill::Constants::Analytics {

inline constexpr const char* FirstLaunch = "first_game_launch";
inline constexpr const char* TutorialStart = "tutorial_started";
inline constexpr const char* TutorialComplete = "tutorial_completed";
inline constexpr const char* TutorialStepDrawPath = "tutorial_step1_draw_path";
inline constexpr const char* TutorialStepBuyUpgrade = "tutorial_step2_buy_upgrade";

// "upgrade_" + the kind's name + (upgradeLevel + 1): upgrade_ExplosionRadius1 for level 0.
std::string GetUpgradeEventName(UpgradeType upgradeType, std::int32_t upgradeLevel);
// "drill_depth_27"
std::string GetDrillDepthEventName(std::int32_t depth);
// "extracted_resources_12"
std::string GetExtractedResourcesEventName(std::int32_t resourceCount);

}  // namespace drill::Constants::Analytics
