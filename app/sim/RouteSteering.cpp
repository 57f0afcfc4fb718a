/*
 * Moves the finger that the drill follows. step() asks goal() for a target, either the nearest
 * reachable ore or, failing that and on other routes, downGoal()'s way to the bottom and then from
 * side to side, and goes towards it at a limited speed. finger_ and sweep_ carry over between
 * calls, so begin() has to set them before a stroke's first step().
 */
#include "app/sim/RouteSteering.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

namespace drill {

RouteSteering::RouteSteering(RoutePolicy policy, GroundBounds bounds, Settings settings)
    : policy_(policy), bounds_(bounds), settings_(settings) {}

glm::vec2 RouteSteering::clampInside(glm::vec2 p) const {
    const float m = settings_.margin;
    // std::clamp needs its low end not above its high end, so ground narrower than two margins
    // shrinks to one value. With the default bounds and margin, x runs from -7 to 7.
    const float minX = bounds_.minX + m, maxX = std::max(minX, bounds_.maxX - m);
    const float minY = bounds_.minY + m, maxY = std::max(minY, bounds_.maxY - m);
    return {std::clamp(p.x, minX, maxX), std::clamp(p.y, minY, maxY)};
}

glm::vec2 RouteSteering::begin(glm::vec2 drill) {
    finger_ = clampInside(drill - glm::vec2(0.0f, 0.3f));
    // The first sweep heads for the farther side.
    sweep_ = finger_.x <= (bounds_.minX + bounds_.maxX) / 2 ? 1.0f : -1.0f;
    return finger_;
}

// Straight down; at the bottom, along it from side to side.
glm::vec2 RouteSteering::downGoal() {
    const glm::vec2 bottom = clampInside({finger_.x, bounds_.minY});
    if (finger_.y > bottom.y + 1e-3f) return bottom;
    const glm::vec2 side = clampInside({sweep_ > 0 ? bounds_.maxX : bounds_.minX, bottom.y});
    // At the side already: turn round, or the goal would stay where the finger is.
    if (glm::distance(side, finger_) < 1e-3f) {
        sweep_ = -sweep_;
        return clampInside({sweep_ > 0 ? bounds_.maxX : bounds_.minX, bottom.y});
    }
    return side;
}

glm::vec2 RouteSteering::goal(glm::vec2 drill, const std::vector<glm::vec2>& ore) {
    if (policy_ == RoutePolicy::NearestOre) {
        // Ahead is below the drill (a little above still counts: pieces beside it).
        float best = std::numeric_limits<float>::max();
        const glm::vec2* target = nullptr;
        for (const glm::vec2& piece : ore) {
            if (piece.y > drill.y + 0.5f) continue;
            // Clamping moves a piece that lies in the margin, so the finger could never get to it.
            if (glm::distance(clampInside(piece), piece) > 1e-3f) continue;  // out of reach
            const float d = glm::distance(piece, drill);
            if (d < best) best = d, target = &piece;
        }
        if (target) return *target;
    }
    return downGoal();
}

glm::vec2 RouteSteering::step(glm::vec2 drill, const std::vector<glm::vec2>& ore, float dt) {
    if (glm::distance(finger_, drill) >= settings_.lead) return finger_;
    const glm::vec2 to = goal(drill, ore) - finger_;
    const float length = glm::length(to);
    const float move = settings_.speed * dt;
    // At speed 12 and dt 1/60 a step is 0.2 units. A goal nearer than that is reached exactly, and
    // a length of zero never gets to the division.
    finger_ = length <= move ? finger_ + to : finger_ + to * (move / length);
    return finger_;
}

}  // namespace drill
