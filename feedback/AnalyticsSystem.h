#pragma once
// Turns the game's analytics signals into named events for the publisher's analytics, and
// reports the first launch of a fresh player record. It must be initialised before any system
// that sends an analytics signal from its own initialisation (the tutorial's start).

#include <cstdint>
#include <string>

#include "data/records/UpgradeType.h"
#include "framework/GameSystem.h"

namespace drill {

class AnalyticsSystem : public GameSystem {
public:
    void OnInit() override;

    void SendCustomEvent(const std::string& eventData);
    void SendUpgradeEvent(UpgradeType type, std::int32_t level);
    void SendDrillDepthEvent(std::int32_t depth);
    void SendExtractedResourcesEvent(std::int32_t resourceCount);
};

}  // namespace drill
