#pragma once
// The last system of the loading state to initialise: restarts an unfinished tutorial from its
// first step and leaves loading for the tap-to-play state.

#include "framework/GameSystem.h"

namespace drill {

class FinalLoadingSystem : public GameSystem {
public:
    void OnInit() override;
};

}  // namespace drill
