#pragma once
// The end of a dig at the finish line: marks the dig finished, shows the finish screen, and on
// its button hands over to the ore tally.

#include "engine/core/Event.h"
#include "flow/FinishUI.h"
#include "framework/GameSystemWithScreen.h"

namespace drill {

class UIScreen;

class FinishSystem : public GameSystemWithScreen<FinishUI> {
public:
    void OnInit() override;

    void OnFinishReached();
    void OpenOreCostCountScreen();

    void onDestroy() override;

    // Where the ore tally screen stands; the tally belongs to the mining code, so the screen is
    // found by its place in the scene rather than by its class.
    static constexpr const char* kOreCostScreenPath = "Canvas/OreCostUI";

private:
    UIScreen* oreCostUI = nullptr;
    engine::ListenerId nextListener_ = 0;
};

}  // namespace drill
