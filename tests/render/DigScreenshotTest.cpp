// What a player sees of the ground: the first dig's scene, and a drawn route with the tunnel
// dug behind the drill.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Widget.h"
#include "tests/render/Screenshots.h"

namespace {

using testing_support::Picture;

class DigScreenshot : public testing_support::ScreenshotFixture {
protected:
    glm::vec3 drillPosition() {
        engine::GameObject* drill = engine().scene().find("Drill");
        return drill ? drill->transform().position() : glm::vec3(0.0f);
    }
    float groundZ() { return session->layout().ground.z; }
};

TEST_F(DigScreenshot, TheFirstDigShowsSkyEarthTheDrillAndTheTutorialsFinger) {
    const Picture shot = shoot("first_dig", "", 0.5);
    ASSERT_FALSE(shot.rgb.empty());
    const glm::vec3 drill = drillPosition();
    EXPECT_GT(shot.share({shot.width / 2.0f, 12.0f}, 6, testing_support::skyBlue), 0.9f)
        << "the sky at the top of " << shot.path;
    const glm::vec2 earth = onScreen({drill.x + 4.0f, drill.y - 6.0f, groundZ()});
    EXPECT_GT(shot.share(earth, 6, testing_support::earthBrown), 0.8f)
        << "earth below the surface in " << shot.path;
    // Neither sky nor earth where the drill stands.
    const glm::vec2 body = onScreen({drill.x, drill.y, 0.0f});
    EXPECT_LT(shot.share(body, 3, testing_support::earthBrown), 0.5f)
        << "the drill at " << body.x << "," << body.y << " in " << shot.path;
    // The tutorial's hand shows where to draw: skin over a good part of its picture.
    engine::GameObject* finger = engine().scene().find("Canvas/TutorialUI/Panel/Finger");
    ASSERT_NE(finger, nullptr);
    const engine::Rect r = finger->getComponent<engine::Widget>()->worldRect();
    const auto skin = [](glm::vec3 c) {
        return c.r > 220 && c.g > 180 && c.b > 140 && c.b < 215;
    };
    EXPECT_GT(shot.share(r.center(), static_cast<int>(r.width * 0.4f), skin), 0.15f)
        << "the finger at " << r.x << "," << r.y << " in " << shot.path;
}

TEST_F(DigScreenshot, ARingOnTheLandedDrillShowsWhereTheRouteStarts) {
    const Picture shot = shoot("route_start", "", 1.2);
    ASSERT_FALSE(shot.rgb.empty());
    engine::GameObject* ring = engine().scene().find("Canvas/RouteStartRing");
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->activeSelf());
    // Around the drill, on the ring's circle, a bright yellow band.
    const engine::Rect r = ring->getComponent<engine::Widget>()->worldRect();
    const glm::vec2 drill = onScreen(drillPosition());
    EXPECT_LT(glm::distance(r.center(), drill), 4.0f) << "the ring hangs at the drill";
    const auto yellow = [](glm::vec3 c) {
        return c.r > 190 && c.g > 160 && c.b < 160 && c.r - c.b > 70;
    };
    int lit = 0;
    for (int i = 0; i < 16; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 16.0f;
        const glm::vec2 at = r.center() + r.width * 0.4f * glm::vec2(std::cos(a), std::sin(a));
        lit += shot.share(at, 2, yellow) > 0.2f;
    }
    // The lifetime timer and the tutorial's finger cover a few of them.
    EXPECT_GE(lit, 10) << "of 16 points on the ring in " << shot.path;
}

TEST_F(DigScreenshot, ADrawnRouteShowsTheTunnelBehindTheDrill) {
    // The route scenario the README's commands play: it waits for the drill to land first.
    std::ifstream file(std::string(DRILL_SOURCE_DIR) + "/scenarios/dig_route.txt");
    const std::string route((std::istreambuf_iterator<char>(file)), {});
    ASSERT_FALSE(route.empty());
    std::vector<glm::vec3> passed;
    const Picture shot = shoot("dig_route", route, 5.4, [&] { passed.push_back(drillPosition()); });
    ASSERT_FALSE(shot.rgb.empty());
    ASSERT_GT(passed.size(), 60u);
    const glm::vec3 last = passed.back();
    ASSERT_GT(glm::length(last - passed.front()), 3.0f) << "the drill hardly moved";
    const float pixelsPerUnit =
        glm::length(onScreen({1, 0, groundZ()}) - onScreen({0, 0, groundZ()}));
    int checked = 0;
    for (std::size_t i = 0; i + 30 < passed.size(); i += 10) {
        const glm::vec3 p = passed[i];
        // Away from the drill (its body and the timer beside it) and from the surface, where the
        // tunnel opens to the sky.
        if (glm::length(p - last) < 2.0f || p.y > -1.8f) continue;
        // A box well inside the tunnel, whose middle the trail of path points crosses.
        const glm::vec2 at = onScreen({p.x, p.y, groundZ()});
        const int box = static_cast<int>(0.3f * pixelsPerUnit);
        EXPECT_GT(shot.share(at, box, testing_support::tunnelDark), 0.5f)
            << "the tunnel at world " << p.x << "," << p.y << " (pixel " << at.x << "," << at.y
            << ") in " << shot.path;
        ++checked;
    }
    EXPECT_GT(checked, 5);
    // Undug ground beside the route stays earth.
    const glm::vec2 beside = onScreen({last.x + 4.0f, last.y + 2.0f, groundZ()});
    EXPECT_GT(shot.share(beside, 4, testing_support::earthBrown), 0.8f) << shot.path;
}

// The ground drawn in every frame of the dig, its marks kept from frame to frame while the
// camera follows the drill, against the same moment drawn from scratch (only the last frames):
// nothing of the tunnel is missing or left over, and the rest differs by a filtered texel.
TEST_F(DigScreenshot, ARouteDrawnInEveryFrameLooksAsOneDrawnOnlyAtTheEnd) {
    std::ifstream file(std::string(DRILL_SOURCE_DIR) + "/scenarios/dig_route.txt");
    const std::string route((std::istreambuf_iterator<char>(file)), {});
    ASSERT_FALSE(route.empty());
    alsoDrawn = [](double) {
        return true;
    };
    const Picture kept = shoot("dig_route_every_frame", route, 5.4);
    // A fresh game on a fresh data folder.
    alsoDrawn = nullptr;
    TearDown();
    SetUp();
    const Picture fresh = shoot("dig_route_at_the_end", route, 5.4);
    ASSERT_FALSE(kept.rgb.empty());
    ASSERT_EQ(kept.rgb.size(), fresh.rgb.size());
    std::size_t near = 0, worstAt = 0;
    int worst = 0;
    for (std::size_t i = 0; i < kept.rgb.size(); i += 3) {
        int d = 0;
        for (std::size_t c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(kept.rgb[i + c]) - int(fresh.rgb[i + c])));
        near += d <= 8;
        if (d > worst) {
            worst = d;
            worstAt = i / 3;
        }
    }
    const std::size_t pixels = kept.rgb.size() / 3;
    EXPECT_GE(static_cast<double>(near), 0.999 * static_cast<double>(pixels));
    EXPECT_LE(worst, 32) << "at pixel " << worstAt % kept.width << "," << worstAt / kept.width
                         << " of " << kept.path << " and " << fresh.path;
}

}  // namespace
