/*
 * Drives the ring and the hint from signals and pointer input. Entering the state shows the ring;
 * each update moves both widgets to the drill and times the held stroke. A reported path point, an
 * explosion or the finish hides both.
 */
#include "ground/RouteStartSystem.h"

#include <cmath>

#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ground/Drill.h"

namespace drill {

void RouteStartSystem::OnInit() {
    auto& bus = engine::SignalBus::of(engine());
    bus.get<PathPointDetectedDrillSignal>().addListener(this, &RouteStartSystem::OnRouteStarted);
    bus.get<ExplodeDrillSignal>().addListener(this, &RouteStartSystem::Hide);
    bus.get<FinishReachedSignal>().addListener(this, &RouteStartSystem::Hide);
    // The base size is kept because OnUpdate overwrites the ring's width; scaling the current
    // width instead would compound from frame to frame.
    if (ring) ringSize_ = ring->rect.width;
}

void RouteStartSystem::OnStateEnter() {
    started_ = false;
    pressed_ = false;
    hintLeft_ = 0.0f;
    if (ring) ring->gameObject().setActive(true);
    if (hint) hint->gameObject().setActive(false);
}

void RouteStartSystem::OnRouteStarted(int) {
    started_ = true;
    Hide();
}

void RouteStartSystem::Hide() {
    if (ring) ring->gameObject().setActive(false);
    if (hint) hint->gameObject().setActive(false);
    hintLeft_ = 0.0f;
}

void RouteStartSystem::OnUpdate() {
    const float dt = engine().clock().deltaTime();
    time_ += dt;
    if (started_ || game->drillExploded || game->finishReached) return;
    Drill* drill = game->drill;
    if (!drill) return;
    const glm::vec3 at = drill->transform().position();
    if (ring) {
        ring->transform().setPosition(at);
        // Runs from 0 to 1. At 1 the ring is 1.22 times its base size with alpha 0.8; at 0 it has
        // its base size and alpha 1.
        const float pulse = 0.5f + 0.5f * std::sin(time_ * 5.0f);
        ring->rect.width = ring->rect.height = ringSize_ * (1.0f + 0.22f * pulse);
        ring->color.a = 0.8f + 0.2f * (1.0f - pulse);
    }
    // A stroke that has been held a moment without the drill reporting a path point did not
    // start on the drill: say where to start.
    const engine::Input& input = engine().input();
    if (input.pointerWentDown()) {
        pressed_ = true;
        heldFor_ = 0.0f;
    }
    if (pressed_ && input.pointerHeld()) {
        heldFor_ += dt;
        // While the hint is showing, its countdown is not restarted. A stroke still held after it
        // runs out brings it up again.
        if (heldFor_ >= kMissSeconds && hintLeft_ <= 0.0f) {
            hintLeft_ = kHintSeconds;
            if (hint) hint->gameObject().setActive(true);
        }
    }
    if (input.pointerWentUp()) pressed_ = false;
    if (hint) hint->transform().setPosition(at);
    if (hintLeft_ > 0.0f) {
        hintLeft_ -= dt;
        if (hintLeft_ <= 0.0f && hint) hint->gameObject().setActive(false);
    }
}

bool RouteStartSystem::RingShown() const {
    return ring && ring->gameObject().activeSelf();
}

bool RouteStartSystem::HintShown() const {
    return hint && hint->gameObject().activeSelf();
}

}  // namespace drill
