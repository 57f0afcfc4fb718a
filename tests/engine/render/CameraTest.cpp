/*
 * Checks that the camera's conversions between screen and world points agree with each other and
 * with the matrices used for drawing. A rig supplies a camera on a screen of 1080 by 1920 pixels,
 * and the tests pose it and compare points. Screen points carry pixels in x and y, with y counted
 * down from the top, and the distance along the view axis in z.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Camera;

void expectNear(glm::vec3 a, glm::vec3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The members depend on each other in this order: engine, object, camera. The fixed screen size is
// what the pixel numbers in the tests are based on.
struct CameraRig {
    testing_support::TestEngine t;
    engine::GameObject& object = t.scene().createObject("Main Camera");
    Camera& camera = object.addComponent<Camera>();
    CameraRig() { t.engine.setScreen({1080, 1920}); }
};

TEST(Camera, ScreenAndWorldPointsRoundTripForEitherProjectionAndAnyPose) {
    struct Case {
        const char* name;
        bool orthographic;
        glm::vec3 position;
        glm::vec3 euler;
    };
    const Case cases[] = {
        {"perspective, front view", false, {0, 0, -10}, {0, 0, 0}},
        {"perspective, turned", false, {3, -2, -7}, {15, 30, 10}},
        {"orthographic, turned", true, {1, 2, -5}, {0, 20, 45}},
    };
    const glm::vec3 screens[] = {{0, 0, 10}, {540, 960, 3}, {1079, 100, 25}, {200, 1800, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraRig rig;
        rig.camera.setOrthographic(c.orthographic);
        rig.object.transform().setPosition(c.position);
        rig.object.transform().setEulerAngles(c.euler);
        for (glm::vec3 s : screens) {
            const glm::vec3 world = rig.camera.screenToWorldPoint(s);
            // The tolerance grows with distance: 0.001 up to a depth of 1, and 0.025 at a depth of
            // 25.
            expectNear(rig.camera.worldToScreenPoint(world), s, 1e-3f * std::max(1.0f, s.z));
            // The renderer's matrices must put the point at the same pixel.
            const glm::vec4 clip =
                rig.camera.projection() * rig.camera.view() * glm::vec4(world, 1.0f);
            // Dividing by w gives coordinates from -1 to 1. In the lines below x = -1 becomes
            // pixel 0 and x = 1 pixel 1080, while y is flipped, so that y = 1 becomes pixel 0 at
            // the top.
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            EXPECT_NEAR((ndc.x + 1) * 0.5f * 1080, s.x, 0.05f);
            EXPECT_NEAR((1 - ndc.y) * 0.5f * 1920, s.y, 0.05f);
        }
    }
}

TEST(Camera, TheScreenCentreLiesOnTheViewAxisAndScreenRightAndUpAreWorldPlusXAndPlusY) {
    CameraRig rig;
    rig.object.transform().setPosition({2, 5, -10});
    expectNear(rig.camera.screenToWorldPoint({540, 960, 10}), {2, 5, 0}, 1e-4f);
    const glm::vec3 right = rig.camera.screenToWorldPoint({1080, 960, 10});
    const glm::vec3 top = rig.camera.screenToWorldPoint({540, 0, 10});
    EXPECT_GT(right.x, 2.0f);
    EXPECT_NEAR(right.y, 5.0f, 1e-4f);
    EXPECT_GT(top.y, 5.0f);
    // 60 degrees vertically: half the height at distance 10 is 10 tan 30.
    EXPECT_NEAR(top.y - 5.0f, 10.0f * std::tan(glm::radians(30.0f)), 1e-4f);
    // Half the width is half the height times the aspect: 5.77 * 1080 / 1920 is about 3.25.
    EXPECT_NEAR(right.x - 2.0f, 10.0f * std::tan(glm::radians(30.0f)) * 1080 / 1920, 1e-4f);

    rig.object.transform().setEulerAngles({0, 90, 0});  // now looking along +x
    // From x = 2, four units along the view axis end at x = 6, while y and z stay those of the
    // camera.
    expectNear(rig.camera.screenToWorldPoint({540, 960, 4}), {6, 5, -10}, 1e-4f);
    EXPECT_NEAR(rig.camera.worldToScreenPoint({6, 5, -10}).z, 4.0f, 1e-4f);
}

}  // namespace
