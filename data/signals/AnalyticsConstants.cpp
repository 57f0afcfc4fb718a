#include "data/signals/AnalyticsConstants.h"

#include "data/config/UpgradeKinds.h"

#include <fmt/format.h>

namespace drill::Constants::Analytics {

std::string GetUpgradeEventName(UpgradeType upgradeType, std::int32_t upgradeLevel) {
    // Widened: the level after the last 32-bit one is still a number, not an overflow.
    return fmt::format("upgrade_{}{}", upgradeTypeName(upgradeType),
                       static_cast<std::int64_t>(upgradeLevel) + 1);
}

std::string GetDrillDepthEventName(std::int32_t depth) {
    return fmt::format("drill_depth_{}", depth);
}

std::string GetExtractedResourcesEventName(std::int32_t resourceCount) {
    return fmt::format("extracted_resources_{}", resourceCount);
}

}  // namespace drill::Constants::Analytics
