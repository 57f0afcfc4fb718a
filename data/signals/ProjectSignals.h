#pragma once
// The game's signals. Each is one class on the bus (engine::SignalBus::get<T>()) with a fixed
// payload; listeners run synchronously, newest subscription first.

#include <cstdint>
#include <string>
#include <vector>

#include "data/records/UpgradeType.h"
#include "engine/signals/Signal.h"

namespace drill {

class Mineable;

// The tap that throws the drill into the ground.
class DrillLaunchedSignal : public engine::Signal<> {};
// Whole seconds of lifetime left, at each tick of the countdown. The last
// kLifetimeWarningSeconds of them warn (the timer turns red and beats, a beep).
class DrillLifetimeTickSignal : public engine::Signal<std::int32_t> {};
constexpr std::int32_t kLifetimeWarningSeconds = 3;
// The drill's depth, when it explodes or reaches the finish.
class DrillDepthAnalyticsSignal : public engine::Signal<std::int32_t> {};
// The mesh id of the mineable zone trigger the drill entered.
class DrillEnteredMineableZoneSignal : public engine::Signal<std::int32_t> {};
// The drill's lifetime is up.
class ExplodeDrillSignal : public engine::Signal<> {};
// The ore pieces inside the explosion.
class ExplodeMineablesSignal : public engine::Signal<const std::vector<Mineable*>&> {};
// Total ore pieces mined in the dig.
class ExtractedResourcesAnalyticsSignal : public engine::Signal<std::int32_t> {};
class FinishReachedSignal : public engine::Signal<> {};
class LaunchLifeTimerSignal : public engine::Signal<> {};
class LaunchOreCostScreenSignal : public engine::Signal<> {};
class OnGameRestartSignal : public engine::Signal<> {};
// A row of the ore tally slides in: the ore kind's index in the configuration's list.
class OreCostPanelSignal : public engine::Signal<std::int32_t> {};
// The Id of the path point the drill touched.
class PathPointDetectedDrillSignal : public engine::Signal<std::int32_t> {};
class RestartGameSignal : public engine::Signal<> {};
// An analytics event name.
class SendAnalyticsEventSignal : public engine::Signal<const std::string&> {};
class ShakeCameraSignal : public engine::Signal<> {};
// The upgrade kind and its level index.
class UpgradeAnalyticsSignal : public engine::Signal<UpgradeType, std::int32_t> {};
// A press on an upgrade the wallet cannot pay for: the kind and the money missing.
class UpgradeRefusedSignal : public engine::Signal<UpgradeType, std::int32_t> {};
class VibrateSignal : public engine::Signal<> {};

}  // namespace drill
