#pragma once
// Where the bot's finger goes next on the ground, in world units on the plane z = 0 (y up,
// the surface at y = 0). The finger leads the drill by a short distance and waits for it, as
// a player's finger does, so the path never runs far ahead of the drill.

#include <vector>

#include <glm/vec2.hpp>

#include "app/sim/SimulationOptions.h"

namespace drill {

struct GroundBounds {
    float minX = -8, maxX = 8;
    float minY = -64, maxY = 0;
};

class RouteSteering {
public:
    struct Settings {
        float lead = 1.5f;    // the finger waits while it is this far from the drill
        float speed = 12.0f;  // finger speed in world units a second, faster than any drill
        float margin = 1.0f;  // kept from the ground's sides and bottom
    };

    RouteSteering(RoutePolicy policy, GroundBounds bounds, Settings settings);
    RouteSteering(RoutePolicy policy, GroundBounds bounds)
        : RouteSteering(policy, bounds, Settings{}) {}

    // Starts a stroke: the first finger point, just below the drill.
    glm::vec2 begin(glm::vec2 drill);

    // The finger's point after dt seconds. `ore` holds the pieces still in the ground.
    glm::vec2 step(glm::vec2 drill, const std::vector<glm::vec2>& ore, float dt);

    // The point the finger is heading for now (for tests and the log).
    glm::vec2 goal(glm::vec2 drill, const std::vector<glm::vec2>& ore);

    glm::vec2 finger() const { return finger_; }

private:
    glm::vec2 clampInside(glm::vec2 p) const;
    glm::vec2 downGoal();

    RoutePolicy policy_;
    GroundBounds bounds_;
    Settings settings_;
    glm::vec2 finger_{0.0f};
    float sweep_ = 1.0f;  // sideways direction once the bottom is reached
};

}  // namespace drill
