#pragma once
// The pause between two digs. On entry it shows the tap screen and the upgrades screen (or only
// the upgrades screen while the tutorial waits for the first purchase, or nothing on the very
// first dig, when the drill jumps in at once). A tap throws the drill into the ground with a
// short jump and starts the dig when it lands.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "data/records/UpgradeType.h"
#include "engine/anim/Animator.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "flow/TapToPlayUI.h"
#include "framework/GameSystemWithScreen.h"

namespace drill {

class UpgradesUI;

class TapToPlaySystem : public GameSystemWithScreen<TapToPlayUI> {
public:
    // The drill's drilling animation.
    static constexpr int DrillKey = engine::Animator::stringToHash("Drill");

    // Set by the scene builder. Only the first point is used: where the first jump lands.
    std::vector<glm::vec3> firstDigPoints;

    void OnInit() override;
    void OnStateEnter() override;

    void LaunchDrill();
    void OnTutorialUpgrade(UpgradeType type, std::int32_t level);
    void LaunchGame();

private:
    engine::Routine Co_GroundDrill();

    engine::Handle<UpgradesUI> upgradesUI;
};

}  // namespace drill
