#pragma once
// The second tutorial step: buying the first upgrade, of any kind. Completing it completes the
// tutorial.

#include <cstdint>

#include "data/records/UpgradeType.h"
#include "flow/tutorial/TutorialStep.h"

namespace drill {

class UpgradeLifetimeTutorialStep : public TutorialStep {
public:
    void OnUpdate() override {}
    void OnUpgrade(UpgradeType type, std::int32_t level);

protected:
    void OnBegin() override;
    void OnComplete() override;
};

}  // namespace drill
