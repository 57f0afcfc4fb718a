#pragma once
// Registers the ground sections with the painter, resets them to untouched ground, and
// publishes the path brush.

#include <vector>

#include "engine/core/Handle.h"
#include "framework/GameSystem.h"

namespace drill {

class DrawCircle;
class MineableGround;

class MineableGroundLoadingSystem : public GameSystem {
public:
    // Set by the scene builder; the order of sections is the painter's registration order.
    std::vector<engine::Handle<MineableGround>> sections;
    engine::Handle<DrawCircle> drawCircle;

    void OnInit() override;
    // The painter's records name this scene's meshes: they must not outlive them (a full
    // restart reloads the scene, and its loader registers the new meshes).
    void onDestroy() override;
};

}  // namespace drill
