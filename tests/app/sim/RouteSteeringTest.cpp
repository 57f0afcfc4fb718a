/*
 * Drives the steering the way a frame loop would: begin() places the finger, then step() takes the
 * drill's position and the ore and returns where the finger is now. A small model drill chases
 * that finger, so each side feeds the other from frame to frame. The tests then look at the
 * fingers recorded, the drill's last position and the goal picked among pieces of ore.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "app/sim/RouteSteering.h"

namespace {

using drill::RoutePolicy;
using drill::RouteSteering;

// The finger keeps 1 unit inside these bounds, hence the limits of -7 and 7 across and -19 down in
// the tests.
const drill::GroundBounds kGround{-8, 8, -20, 0};

// A drill that travels at `speed` towards wherever the finger is, for `seconds`.
struct Follow {
    glm::vec2 drill;
    std::vector<glm::vec2> fingers;
};
// Runs at 60 frames a second and records the finger from begin() first. At the default speed the
// drill moves at most 0.05 units a frame, and it lands on a finger nearer than that instead of
// overshooting.
Follow follow(RouteSteering& steering, glm::vec2 drill, const std::vector<glm::vec2>& ore,
              float seconds, float speed = 3.0f) {
    Follow f{drill, {steering.begin(drill)}};
    const float dt = 1.0f / 60.0f;
    for (float t = 0; t < seconds; t += dt) {
        const glm::vec2 finger = steering.step(f.drill, ore, dt);
        const glm::vec2 to = finger - f.drill;
        const float length = glm::length(to);
        if (length > speed * dt)
            f.drill += to * (speed * dt / length);
        else
            f.drill = finger;
        f.fingers.push_back(finger);
    }
    return f;
}

}  // namespace

TEST(RouteSteering, StraightDownLeadsTheDrillDownThenSweepsAlongTheBottom) {
    RouteSteering steering(RoutePolicy::StraightDown, kGround);
    const Follow f = follow(steering, {2, -1}, {}, 30);
    float lowest = 0;
    for (const glm::vec2& p : f.fingers) {
        EXPECT_GE(p.x, -7.0f);
        EXPECT_LE(p.x, 7.0f);
        EXPECT_GE(p.y, -19.0f) << "the finger stays a margin above the bottom";
        EXPECT_LE(glm::distance(p, f.fingers.front()), 100.0f);
        if (p.y > -18.9f) {
            EXPECT_FLOAT_EQ(p.x, 2.0f) << "straight down until the bottom";
        }
        lowest = std::min(lowest, p.y);
    }
    EXPECT_FLOAT_EQ(lowest, -19.0f);
    // 30 s at 3 units a second: down 18 units, then along the bottom to the far side and back.
    bool reachedFarSide = false, cameBack = false;
    // The finger starts at x = 2, already right of -5, so coming back counts only once the far
    // side was reached.
    for (const glm::vec2& p : f.fingers) {
        reachedFarSide |= p.x <= -6.99f;
        cameBack |= reachedFarSide && p.x > -5.0f;
    }
    EXPECT_TRUE(reachedFarSide);
    EXPECT_TRUE(cameBack);
}

TEST(RouteSteering, TheFingerWaitsForTheDrillInsteadOfRunningAhead) {
    RouteSteering steering(RoutePolicy::StraightDown, kGround);
    steering.begin({0, -1});
    glm::vec2 finger{0.0f};
    for (int i = 0; i < 120; ++i) finger = steering.step({0, -1}, {}, 1.0f / 60.0f);
    EXPECT_NEAR(glm::distance(finger, glm::vec2(0, -1)), RouteSteering::Settings{}.lead, 0.25f);
}

TEST(RouteSteering, NearestOreHeadsForTheClosestPieceAheadWithinTheGround) {
    RouteSteering steering(RoutePolicy::NearestOre, kGround);
    const glm::vec2 drill{0, -5};
    steering.begin(drill);
    const std::vector<glm::vec2> ore{
        {0.5f, -3.0f},   // nearer, but above the drill
        {7.6f, -5.5f},   // nearer, but in the ground's margin at the side
        {-3.0f, -8.0f},  // the one to take
        {3.0f, -12.0f},
    };
    EXPECT_EQ(steering.goal(drill, ore), glm::vec2(-3.0f, -8.0f));
    EXPECT_EQ(steering.goal(drill, {{0.5f, -3.0f}}).x, steering.finger().x)
        << "with nothing ahead, straight down";

    // The piece is about 4.2 units away, and 5 s at 3 units a second covers 15.
    const Follow f = follow(steering, drill, {{-3.0f, -8.0f}}, 5);
    EXPECT_LT(glm::distance(f.drill, glm::vec2(-3.0f, -8.0f)), 0.05f);
}
