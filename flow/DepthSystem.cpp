/*
 * Reads the drill's height on each update, turns it into a whole depth and feeds the meter. Either
 * signal that ends a dig sends the same depth out as an analytics signal.
 */
#include "flow/DepthSystem.h"

#include <cmath>
#include <limits>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/signals/SignalBus.h"
#include "ground/Drill.h"

namespace drill {

void DepthSystem::OnInit() {
    // Taken once, so the drill has to be in the game data by now; otherwise the depth stays 0.
    drillTransform = game->drill ? &game->drill->transform() : nullptr;
    auto& bus = engine::SignalBus::of(engine());
    bus.get<ExplodeDrillSignal>().addListener(this, &DepthSystem::SendDrillDepthAnalytics);
    bus.get<FinishReachedSignal>().addListener(this, &DepthSystem::SendDrillDepthAnalytics);
}

void DepthSystem::OnUpdate() {
    const std::int32_t d = GetDrillDepth();
    screen->SetDepthText(static_cast<float>(d));
    // The deepest ore is a height below zero: at -40 the full scale is 5 + 40 = 45.
    screen->UpdateDepthBarFill(static_cast<float>(d), kDepthBeyondOre - config->MaxMineableDepth);
}

// A height of -12.7 gives 12, and -0.5 gives 0.
std::int32_t DepthSystem::DepthAt(float y) {
    const double down = std::trunc(-static_cast<double>(y));
    // Written as a negation because every ordered comparison with NaN is false.
    if (!(down > 0.0)) return 0;  // above the surface, or NaN
    constexpr auto most = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    // Capped first, since casting a double beyond the integer's range is undefined.
    return static_cast<std::int32_t>(down < most ? down : most);
}

std::int32_t DepthSystem::GetDrillDepth() const {
    return drillTransform ? DepthAt(drillTransform->position().y) : 0;
}

void DepthSystem::SendDrillDepthAnalytics() {
    engine::SignalBus::of(engine()).get<DrillDepthAnalyticsSignal>().dispatch(GetDrillDepth());
}

}  // namespace drill
