#pragma once
// The end of a dig at the finish line: marks the dig finished, shows the finish screen, and on
// its button hands over to the ore tally.

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "flow/FinishUI.h"
#include "framework/GameSystemWithScreen.h"

namespace engine {
class ParticleEffect;
}  // namespace engine

namespace drill {

class FinishSystem : public GameSystemWithScreen<FinishUI> {
public:
    // Set by the scene builder: the burst that celebrates the finish, played at the drill.
    engine::Handle<engine::ParticleEffect> celebration;
    // The celebration plays this long before the finish screen opens.
    static constexpr float kCelebrationSeconds = 0.9f;

    void OnInit() override;

    void OnFinishReached();
    void OpenOreCostCountScreen();

private:
    engine::Routine Co_Celebrate();
};

}  // namespace drill
