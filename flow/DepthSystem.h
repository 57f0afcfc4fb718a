#pragma once
// The depth meter while the drill digs, and the reached depth reported when the dig ends (by
// the explosion or at the finish line).

#include <cstdint>

#include "flow/DepthUI.h"
#include "framework/GameSystemWithScreen.h"

namespace engine {
class Transform;
}  // namespace engine

namespace drill {

class DepthSystem : public GameSystemWithScreen<DepthUI> {
public:
    // The bar is full this far below the deepest ore.
    static constexpr float kDepthBeyondOre = 5.0f;

    void OnInit() override;
    void OnUpdate() override;

    // Whole units below y = 0, truncated toward zero; never negative.
    std::int32_t GetDrillDepth() const;
    static std::int32_t DepthAt(float y);
    void SendDrillDepthAnalytics();

private:
    engine::Transform* drillTransform = nullptr;
};

}  // namespace drill
