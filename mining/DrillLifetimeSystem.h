#pragma once
// Counts the drill's lifetime down in whole-second ticks on the timer beside the drill; when
// the time is used up it hides the drill and dispatches ExplodeDrillSignal. On a first game the
// countdown waits for the tutorial's word (LaunchLifeTimerSignal), and never longer than the
// drawing step runs.

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "framework/GameSystem.h"

namespace drill {

class DrillLifeTimer;

class DrillLifetimeSystem : public GameSystem {
public:
    // Set by the scene builder.
    glm::vec3 drillLifeTimerOffset{0.0f};  // from the drill's position, world units
    engine::Handle<DrillLifeTimer> drillLifeTimer;

    static constexpr float kUpdateTime = 1.0f;  // seconds per tick

    void OnInit() override;
    void OnStateEnter() override;
    void OnUpdate() override;

    void LaunchDrillTimer();
    void OnLevelEnd();

    float RemainingTime() const { return remainingTime; }

private:
    engine::Routine Co_Lifetime();
    void StartCountdown();

    float remainingTime = 0;
    // The countdown is armed with the drill's lifetime when the dig's state is entered. The
    // tutorial's first press can come before that (during the first jump): that launch waits
    // for the state, instead of exploding a drill with no time set.
    bool armed_ = false;
    bool launchWaiting_ = false;
    bool counting_ = false;
};

}  // namespace drill
