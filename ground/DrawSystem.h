#pragma once
// Path drawing: while the finger is down, the brush follows it over the ground, paints the path
// mark under every brush point, and places a path point each time it has moved far enough over
// solid ground. A new touch discards the previous route.
//
// A finger put down before the dig began (during the first jump) draws too: its route starts
// at the landed drill, so the drill follows it as it follows a route begun on it.

#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "framework/GameSystem.h"

namespace engine {
class Camera;
}

namespace drill {

class DrawSystem : public GameSystem {
public:
    void OnInit() override;
    void OnStateEnter() override;
    void OnUpdate() override;

private:
    void ClearOldPath();
    void TryDraw();
    void SpawnPathPoint(glm::vec3 position);
    void DisablePathColliders();
    // Paints the mark under brush stamps along the way from one frame's brush to the next.
    void FillMarkBetween(glm::vec3 from, glm::vec3 to);

    // A stroke crossing the screen in one frame is filled with at most this many stamps.
    static constexpr int kMaxFillStamps = 64;
    static constexpr float kMinFillStep = 0.05f;  // world units, for a brush of one point
    std::optional<glm::vec3> lastBrush_;          // the brush's position in the last frame held

    engine::Handle<engine::Camera> cam;
    // World position of the last point placed. Never reset, also not when a path is discarded.
    glm::vec3 oldWorldPoint{0.0f};
    // The finger went down while this state ran: the stroke is the dig's own.
    bool strokeBegunHere_ = false;
};

}  // namespace drill
