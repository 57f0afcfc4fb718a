/*
 * Runs one countdown per dig as a coroutine that wakes once a tick. OnStateEnter arms it with the
 * drill's lifetime, and it starts at once or when the launch signal comes; each tick updates the
 * timer, sends the seconds left and sleeps. Running out of time sends the explode signal, which
 * this system also hears: OnLevelEnd then resets the flags and the dial for the next dig.
 */
#include "mining/DrillLifetimeSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data/records/DrillStats.h"
#include "data/records/GameData.h"
#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "ground/Drill.h"
#include "mining/DrillLifeTimer.h"

namespace drill {

namespace {
// Without a drill or its stats the lifetime is 0, so a countdown started then explodes on its
// first pass.
float lifetimeOf(const GameData& game) {
    return game.drill && game.drill->DrillStats ? game.drill->DrillStats->lifetime : 0.0f;
}
}  // namespace

void DrillLifetimeSystem::OnInit() {
    auto& bus = engine::SignalBus::of(engine());
    bus.get<FinishReachedSignal>().addListener(this, &DrillLifetimeSystem::OnLevelEnd);
    bus.get<ExplodeDrillSignal>().addListener(this, &DrillLifetimeSystem::OnLevelEnd);
    bus.get<LaunchLifeTimerSignal>().addListener(this, &DrillLifetimeSystem::LaunchDrillTimer);
}

void DrillLifetimeSystem::OnStateEnter() {
    remainingTime = lifetimeOf(*game);
    armed_ = true;
    if (drillLifeTimer) drillLifeTimer->gameObject().setActive(true);
    // A dig always ends: the countdown waits only while the tutorial's drawing step is still
    // waiting for the first press. That press may have come during the first jump, before this
    // system listened for its launch signal; the player record remembers it.
    if (player->tutorialCompleted || player->tutorialDrawStepComplete || launchWaiting_) {
        launchWaiting_ = false;
        StartCountdown();
    }
}

void DrillLifetimeSystem::LaunchDrillTimer() {
    if (!armed_) {
        launchWaiting_ = true;
        return;
    }
    StartCountdown();
}

void DrillLifetimeSystem::StartCountdown() {
    if (counting_) return;  // one countdown a dig
    counting_ = true;
    startRoutine(Co_Lifetime());
}

void DrillLifetimeSystem::OnUpdate() {
    if (drillLifeTimer) drillLifeTimer->UpdateWarning(engine().clock().deltaTime());
    if (drillLifeTimer && game->drill)
        drillLifeTimer->transform().setPosition(game->drill->transform().position() +
                                                drillLifeTimerOffset);
}

engine::Routine DrillLifetimeSystem::Co_Lifetime() {
    const float updateTime = kUpdateTime;
    engine::Image* fill = drillLifeTimer ? drillLifeTimer->fillImage : nullptr;
    for (;;) {
        if (remainingTime <= 0) {
            engine().log().info("The drill's lifetime is up");
            if (game->drill) game->drill->Disable();
            engine::SignalBus::of(engine()).get<ExplodeDrillSignal>().dispatch();
            co_return;
        }
        // Rounded up and taken before the subtraction, so a tick reports the seconds left at its
        // start: a lifetime of 2.5 sends 3, 2, 1 and explodes after 3 seconds.
        const auto secondsLeft = static_cast<std::int32_t>(std::ceil(remainingTime));
        remainingTime -= updateTime;
        if (secondsLeft <= kLifetimeWarningSeconds && drillLifeTimer) drillLifeTimer->Warn();
        engine::SignalBus::of(engine()).get<DrillLifetimeTickSignal>().dispatch(secondsLeft);
        if (fill) {
            auto& tweens = engine::Tweens::of(engine());
            tweens.killTarget(static_cast<const engine::Component*>(fill));
            // remainingTime already holds the value for the end of this tick, so the fill slides
            // there while the routine sleeps: with a lifetime of 4 the first tick goes to 0.75. A
            // lifetime of 0 at the start explodes above and does not reach this division.
            tweens.fill(*fill, remainingTime / lifetimeOf(*game), updateTime);
        }
        co_await engine::waitSeconds(updateTime);
    }
}

void DrillLifetimeSystem::OnLevelEnd() {
    stopAllRoutines();
    counting_ = false;
    armed_ = false;
    launchWaiting_ = false;
    if (!drillLifeTimer) return;
    drillLifeTimer->ClearWarning();
    drillLifeTimer->gameObject().setActive(false);
    if (engine::Image* fill = drillLifeTimer->fillImage) {
        // The running fill tween is killed first, or it would overwrite the full dial set on the
        // next line.
        engine::Tweens::of(engine()).killTarget(static_cast<const engine::Component*>(fill));
        fill->setFillAmount(1);
    }
}

}  // namespace drill
