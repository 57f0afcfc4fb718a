#pragma once
// The first tutorial step: drawing the first path. The first press of the finger completes it,
// which also starts the drill's lifetime countdown.

#include "flow/tutorial/TutorialStep.h"

namespace drill {

class DrawTutorialStep : public TutorialStep {
public:
    void OnUpdate() override;

protected:
    void OnBegin() override {}
    void OnComplete() override;
};

}  // namespace drill
