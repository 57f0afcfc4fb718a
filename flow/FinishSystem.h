#pragma once
// The end of a dig at the finish line: marks the dig finished, shows the finish screen, and on
// its button hands over to the ore tally.

#include "engine/core/Event.h"
#include "flow/FinishUI.h"
#include "framework/GameSystemWithScreen.h"

namespace drill {

class FinishSystem : public GameSystemWithScreen<FinishUI> {
public:
    void OnInit() override;

    void OnFinishReached();
    void OpenOreCostCountScreen();
};

}  // namespace drill
