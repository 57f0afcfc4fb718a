#pragma once
// Finds the drill when the game starts, gives it the player's statistics and publishes it.

#include "engine/core/Handle.h"
#include "framework/GameSystem.h"

namespace drill {

class DrawCircle;

class DrillLoadingSystem : public GameSystem {
public:
    engine::Handle<DrawCircle> mineDrawCircle;  // set by the scene builder

    void OnInit() override;
};

}  // namespace drill
