#pragma once
// Fills a vertical strip of the ground with ore at the start of every level: from the strip's
// top line down to the configured deepest line, one piece per random gap, moving on to the next
// ore template with every depth band.

#include <cstdint>

#include <glm/glm.hpp>

#include "framework/GameSystem.h"

namespace engine {
class Transform;
}  // namespace engine

namespace drill {

class Mineable;

class MineableSpawnSystem : public GameSystem {
public:
    // Set by the scene builder: the strip's left end (its y is the top line, its z the z of
    // every piece) and right end (only its x counts).
    engine::Transform* leftBoundPoint = nullptr;
    engine::Transform* rightBoundPoint = nullptr;

    void OnStateEnter() override;

    // A copy of the template of the current band at point, with no rotation.
    Mineable* SpawnMineable(glm::vec3 point);

    std::int32_t CurrentMineableLevel() const { return currentMineableLevel; }

private:
    std::int32_t currentMineableLevel = 0;
    float depth = 0;  // y of the next piece
};

}  // namespace drill
