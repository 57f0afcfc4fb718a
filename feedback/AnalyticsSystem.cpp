/*
 * Sends the game's analytics to the publisher's helper as named events. The upgrade, depth and
 * resource signals each reach a handler that builds an event name from the values, while the
 * general signal brings its name ready-made. Every route ends in SendCustomEvent, so a change
 * there affects them all, the first-launch event included.
 */
#include "feedback/AnalyticsSystem.h"

#include "data/records/PlayerData.h"
#include "data/signals/AnalyticsConstants.h"
#include "data/signals/ProjectSignals.h"
#include "engine/signals/SignalBus.h"
#include "feedback/MarbloomHelper.h"
#include "framework/Bootstrap.h"

namespace drill {

void AnalyticsSystem::OnInit() {
    // The flag is cleared before SaveGame, so the record being saved no longer has it set; with
    // the order reversed, the next start could count as a first launch again.
    if (player->isFirstLaunch) {
        player->isFirstLaunch = false;
        SendCustomEvent(Constants::Analytics::FirstLaunch);
        Bootstrap::Instance()->SaveGame();
    }
    auto& bus = engine::SignalBus::of(engine());
    bus.get<DrillDepthAnalyticsSignal>().addListener(this, &AnalyticsSystem::SendDrillDepthEvent,
                                                     0);
    bus.get<ExtractedResourcesAnalyticsSignal>().addListener(
        this, &AnalyticsSystem::SendExtractedResourcesEvent, 0);
    bus.get<UpgradeAnalyticsSignal>().addListener(this, &AnalyticsSystem::SendUpgradeEvent, 0);
    bus.get<SendAnalyticsEventSignal>().addListener(this, &AnalyticsSystem::SendCustomEvent, 0);
}

void AnalyticsSystem::SendCustomEvent(const std::string& eventData) {
    MarbloomHelper::Instance(scene()).CustomEvent(eventData);
}

void AnalyticsSystem::SendUpgradeEvent(UpgradeType type, std::int32_t level) {
    SendCustomEvent(Constants::Analytics::GetUpgradeEventName(type, level));
}

void AnalyticsSystem::SendDrillDepthEvent(std::int32_t depth) {
    SendCustomEvent(Constants::Analytics::GetDrillDepthEventName(depth));
}

void AnalyticsSystem::SendExtractedResourcesEvent(std::int32_t resourceCount) {
    SendCustomEvent(Constants::Analytics::GetExtractedResourcesEventName(resourceCount));
}

}  // namespace drill
