#pragma once
// Moves the drill along the drawn route: it starts while the finger is down and a path point
// reports touching it, then travels from point to point in placement order, turning towards
// each next point, until it runs out of points. The drill's position is set directly.

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "framework/GameSystem.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace drill {

struct DrillStats;

class DrillMovementSystem : public GameSystem {
public:
    void OnInit() override;
    void OnUpdate() override;

    void CheckPointId(std::int32_t id);

    // Read-only views for tests and the debug overlay.
    bool IsMoving() const { return isMoving; }
    int LastPointId() const { return lastPointId; }

    static int DrillKey();

    // One frame's step towards a target: the target itself when within reach (or when the
    // drill stands on it), else a step of `step` along the way (negative = away from it).
    static glm::vec3 StepTowards(glm::vec3 from, glm::vec3 to, float step);

private:
    void StartMoving();
    void StopMoving();
    void ResetMovementData();
    engine::Routine Co_Movement();
    void RotateDrill(glm::vec3 direction);

    int lastPointId = -1;
    engine::RoutineHandle movementCoroutine = 0;
    engine::Handle<engine::Transform> drillTransform;
    drill::DrillStats* drillStats = nullptr;
    engine::Handle<engine::Animator> drillAnimator;
    engine::Tween rotateTweener;
    bool isMoving = false;
};

}  // namespace drill
