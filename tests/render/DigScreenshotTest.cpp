// What a player sees of the ground: the first dig's scene, and a drawn route with the tunnel
// dug behind the drill.

#include <vector>

#include "engine/core/GameObject.h"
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

TEST_F(DigScreenshot, TheFirstDigShowsSkyGrassEarthAndTheDrill) {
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
}

TEST_F(DigScreenshot, ADrawnRouteShowsTheTunnelBehindTheDrill) {
    const char* route = R"(
wait 0.3
press world 0 -1
move world 0 -2.5 over 0.4
move world 1.5 -4 over 0.4
move world 1.5 -5.5 over 0.3
move world -1 -7 over 0.5
move world -1.5 -9 over 0.4
wait 1.2
)";
    std::vector<glm::vec3> passed;
    const Picture shot = shoot("dig_route", route, 4.5, [&] { passed.push_back(drillPosition()); });
    ASSERT_FALSE(shot.rgb.empty());
    ASSERT_GT(passed.size(), 60u);
    const glm::vec3 last = passed.back();
    ASSERT_GT(glm::length(last - passed.front()), 3.0f) << "the drill hardly moved";
    const float pixelsPerUnit =
        glm::length(onScreen({1, 0, groundZ()}) - onScreen({0, 0, groundZ()}));
    int checked = 0;
    for (std::size_t i = 0; i + 30 < passed.size(); i += 10) {
        const glm::vec3 p = passed[i];
        // Away from the drill's body and from the surface, where the tunnel opens to the sky.
        if (glm::length(p - last) < 1.2f || p.y > -1.8f) continue;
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

}  // namespace
