/*
 * Walks the drill along game->pathPoints in a routine that spans frames. A detection signal only
 * stores a point id; OnUpdate starts the routine from it while the pointer is held. A new touch,
 * an explosion, the finish or a restart stops the routine and clears the id, so another detection
 * is needed to set off again. Lifting the finger does not stop it.
 */
#include "ground/DrillMovementSystem.h"

#include <cmath>

#include "data/config/GameConfig.h"
#include "data/records/DrillStats.h"
#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/signals/SignalBus.h"
#include "engine/tween/Tweens.h"
#include "ground/Drill.h"
#include "ground/PathPoint.h"

namespace drill {

int DrillMovementSystem::DrillKey() {
    static const int key = engine::Animator::stringToHash("Drill");
    return key;
}

void DrillMovementSystem::OnInit() {
    drillTransform = &game->drill->transform();
    drillStats = game->drill->DrillStats;
    drillAnimator = game->drill->Animator();
    auto& bus = engine::SignalBus::of(engine());
    bus.get<PathPointDetectedDrillSignal>().addListener(this, &DrillMovementSystem::CheckPointId);
    bus.get<ExplodeDrillSignal>().addListener(this, &DrillMovementSystem::StopMoving);
    bus.get<FinishReachedSignal>().addListener(this, &DrillMovementSystem::StopMoving);
    bus.get<OnGameRestartSignal>().addListener(this, &DrillMovementSystem::StopMoving);
}

void DrillMovementSystem::OnUpdate() {
    if (game->drillExploded) return;
    const engine::Input& input = engine().input();
    if (input.pointerWentDown()) StopMoving();
    if (!isMoving && lastPointId != -1 && input.pointerHeld()) StartMoving();
}

void DrillMovementSystem::CheckPointId(std::int32_t id) {
    lastPointId = id;
}

void DrillMovementSystem::StartMoving() {
    // The handle is stored before the flag is set: a routine that ends in its first step leaves
    // a finished handle and the flag true.
    movementCoroutine = startRoutine(Co_Movement());
    if (drillAnimator) drillAnimator->setBool(DrillKey(), true);
}

void DrillMovementSystem::StopMoving() {
    if (movementCoroutine != 0) stopRoutine(movementCoroutine);
    ResetMovementData();
}

void DrillMovementSystem::ResetMovementData() {
    movementCoroutine = 0;
    lastPointId = -1;
    if (drillAnimator) drillAnimator->setBool(DrillKey(), false);
    isMoving = false;
}

glm::vec3 DrillMovementSystem::StepTowards(glm::vec3 from, glm::vec3 to, float step) {
    const glm::vec3 r = to - from;
    const float length = glm::length(r);
    // The zero-length test also prevents a division by zero when the step is negative. From (0, 0,
    // 0) to (3, 4, 0) the length is 5: a step of 2 gives (1.2, 1.6, 0), a step of 5 or more gives
    // the target.
    if (length == 0.0f || (step >= 0.0f && length <= step)) return to;
    return from + r / length * step;
}

engine::Routine DrillMovementSystem::Co_Movement() {
    isMoving = true;
    std::size_t pointId = static_cast<std::size_t>(lastPointId);
    for (;;) {
        // The count is read afresh: points placed while the drill travels are followed too.
        if (pointId >= game->pathPoints.size() || !drillTransform) {
            // The routine is ending by itself, so it clears the state directly; StopMoving would
            // try to stop the routine that is running.
            ResetMovementData();
            co_return;
        }
        PathPoint* point = game->pathPoints[pointId];
        if (!point) {  // destroyed under the route: on to the next one
            ++pointId;
            continue;
        }
        // Copied before the walk, so the drill still heads for this place if the point is
        // destroyed on the way.
        const glm::vec3 pointPosition = point->transform().position();
        RotateDrill(pointPosition - drillTransform->position());
        while (drillTransform && glm::distance(drillTransform->position(), pointPosition) > 0.1f) {
            // Damage sets the travel speed: damage 50 with a modifier of 1 and a frame of 0.02 s
            // gives a step of 0.01 units.
            const float step = drillStats->damage / 100.0f * game->speedPercentModifier *
                               engine().clock().deltaTime();
            drillTransform->setPosition(
                StepTowards(drillTransform->position(), pointPosition, step));
            co_await engine::nextFrame();
        }
        ++pointId;
    }
}

void DrillMovementSystem::RotateDrill(glm::vec3 direction) {
    // The unrotated tip points down, so 90 degrees are added: heading (0, -1) gives -90 + 90 = 0,
    // and heading (1, 0) gives 90.
    const float angle = std::atan2(direction.y, direction.x) * 57.29578f + 90.0f;
    rotateTweener.kill();
    rotateTweener = engine::Tweens::of(engine()).rotateAtSpeed(
        *drillTransform, glm::vec3(0.0f, 0.0f, angle), config->DrillRotateSpeed,
        engine::RotateMode::Fast);
}

}  // namespace drill
