#pragma once
// Digging: every frame, the ground under each point of the drill's mining circle is marked as
// dug tunnel. Digging only changes colours; the ground's colliders stay as they are.

#include <cstdint>

#include "engine/core/Handle.h"
#include "framework/GameSystem.h"

namespace drill {

class DrawCircle;

class GroundDrillSystem : public GameSystem {
public:
    void OnInit() override;
    void OnUpdate() override;

    void OnDrillEnteredZone(std::int32_t zoneId);

private:
    engine::Handle<DrawCircle> mineCircle;
};

}  // namespace drill
