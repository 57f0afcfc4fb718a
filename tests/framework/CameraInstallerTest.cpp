/*
 * Checks how CameraInstaller adapts cameras to the screen's proportions and when it does so. Rig
 * supplies an engine, one perspective camera at 60 degrees and an installer that lists it, with a
 * reference resolution of 1080 by 1920. Tests set a screen size, call Process, Resize, update or
 * AddCamera directly instead of running frames, and then read the camera or the log.
 */
#include "framework/CameraInstaller.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "tests/support/TestEngine.h"

namespace drill {
namespace {

// Member order matters: the engine is declared first because the camera and the installer are
// created in its scene. Both are references to components, so they must not be used after t is
// gone.
struct Rig {
    testing_support::TestEngine t;
    engine::Camera& camera = t.scene().createObject("Main Camera").addComponent<engine::Camera>();
    CameraInstaller& installer =
        t.scene().createObject("Installers").addComponent<CameraInstaller>();
    Rig() {
        installer.scaleFOV = true;
        installer.cameras = {&camera};
        installer.targetResolution = {1080, 1920};
        camera.setFieldOfView(60);
    }
};

TEST(CameraInstaller, FitsTheFieldOfViewToShowTheReferenceWidthOnAnyScreen) {
    struct Case {
        const char* name;
        engine::ScreenSize screen;
        bool clamp;
        glm::vec2 clampRange;
        float expected;
    };
    // Worked example for 70.264: the reference ratio 1080/1920 = 0.5625 over the screen's
    // 1080/2340 = 0.4615 gives 1.21875. Half of 60 degrees has the tangent 0.57735; times 1.21875
    // that is 0.70365, the tangent of 35.132 degrees, and twice that is 70.264.
    const Case cases[] = {
        {"taller phone", {1080, 2340}, false, {0, 1}, 70.264f},
        {"reference proportions", {1080, 1920}, false, {0, 1}, 60.0f},
        {"reference proportions, smaller", {720, 1280}, false, {0, 1}, 60.0f},
        // The clamp moves the reference ratio (0.5625 up to 0.6), not the screen's.
        {"clamped reference", {1200, 2000}, true, {0.6f, 1}, 60.0f},
        {"clamp range holding the reference", {1080, 2340}, true, {0.5f, 1}, 70.264f},
        // Wider than the reference: the reference's height is kept, so its view sits centred
        // in the screen's frame instead of running off the top and bottom.
        {"wider window", {800, 960}, false, {0, 1}, 60.0f},
        {"landscape", {1280, 720}, false, {0, 1}, 60.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so none starts from an angle fitted earlier.
        Rig rig;
        rig.t.engine.setScreen(c.screen);
        rig.installer.clampAspectRatio = c.clamp;
        rig.installer.screenRatioClamp = c.clampRange;
        rig.installer.Process();
        EXPECT_NEAR(rig.camera.fieldOfView(), c.expected, 0.01f);
    }
}

TEST(CameraInstaller, LogsTheScreenAndRefitsFromTheDesignValueWithoutDrift) {
    Rig rig;
    rig.t.engine.setScreen({1080, 2340});
    rig.installer.Process();
    EXPECT_TRUE(rig.t.log.contains("Current screen size is 1080x2340. Aspect ratio is 0.46153846"));
    const float fitted = rig.camera.fieldOfView();
    // Each fit must start from the design value of 60. Scaling the fitted 70.264 once more would
    // give about 81.2, so the repeated calls would show any drift.
    rig.installer.Resize();
    rig.installer.Resize();
    EXPECT_EQ(rig.camera.fieldOfView(), fitted);
    rig.t.engine.setScreen({1080, 1920});
    rig.installer.Resize();
    EXPECT_NEAR(rig.camera.fieldOfView(), 60.0f, 1e-3f);
}

TEST(CameraInstaller, FollowsTheScreenWhenItsSizeChanges) {
    Rig rig;
    rig.t.engine.setScreen({1080, 1920});
    rig.installer.Process();
    // Full screen on a landscape display, then back: each size is fitted once.
    rig.t.engine.setScreen({1080, 2340});
    rig.installer.update();
    EXPECT_NEAR(rig.camera.fieldOfView(), 70.264f, 0.01f);
    rig.installer.update();
    // The second update met an unchanged size. The size line must still be the last one, so that
    // call wrote nothing after it.
    EXPECT_EQ(rig.t.log.indexOf("Current screen size is 1080x2340"),
              static_cast<int>(rig.t.log.lines().size()) - 1);
    rig.t.engine.setScreen({1080, 1920});
    rig.installer.update();
    EXPECT_NEAR(rig.camera.fieldOfView(), 60.0f, 1e-3f);
}

TEST(CameraInstaller, WithFittingOffTouchesNoCameraAndProcessWritesNothing) {
    Rig rig;
    rig.installer.scaleFOV = false;
    rig.t.engine.setScreen({1080, 2340});
    const std::size_t before = rig.t.log.lines().size();
    rig.installer.Process();
    // The camera is already in the list, yet with fitting off not even the "already added" message
    // may appear.
    rig.installer.AddCamera(&rig.camera, true);
    EXPECT_EQ(rig.t.log.lines().size(), before);
    EXPECT_EQ(rig.camera.fieldOfView(), 60.0f);
    rig.installer.Resize();
    EXPECT_TRUE(rig.t.log.contains("Resize is disabled in Installer's settings"));
    EXPECT_EQ(rig.camera.fieldOfView(), 60.0f);
}

TEST(CameraInstaller, FitsAllCamerasOrthographicOnesByTheirSizeAndAddsEachOnce) {
    Rig rig;
    auto& ortho = rig.t.scene().createObject("Ortho").addComponent<engine::Camera>();
    ortho.setOrthographic(true);
    ortho.setOrthographicSize(5);
    rig.installer.allCameras = true;
    // With the list empty, the cameras can be found only through allCameras.
    rig.installer.cameras.clear();
    rig.t.engine.setScreen({1080, 2340});
    rig.installer.Process();
    EXPECT_NEAR(rig.camera.fieldOfView(), 70.264f, 0.01f);
    // An orthographic size scales directly with the ratio of the proportions, with no tangent
    // involved: 5 * 1.21875 = 6.09375.
    EXPECT_NEAR(ortho.orthographicSize(), 5.0f * 0.5625f / (1080.0f / 2340.0f), 0.02f);

    rig.installer.AddCamera(&ortho, true);
    EXPECT_TRUE(rig.t.log.contains("Camera was already added"));
    auto& late = rig.t.scene().createObject("Late").addComponent<engine::Camera>();
    late.setFieldOfView(60);
    // A camera added late is fitted at once, without another Process or Resize.
    rig.installer.AddCamera(&late, true);
    EXPECT_NEAR(late.fieldOfView(), 70.264f, 0.01f);
}

TEST(CameraInstaller, ACameraListedTwiceStopsStartUpNamingIt) {
    Rig rig;
    rig.installer.cameras = {&rig.camera, &rig.camera};
    try {
        rig.installer.Process();
        // FAIL() returns from the test when Process does not throw.
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("'Main Camera' is listed twice"), std::string::npos);
    }
}

}  // namespace
}  // namespace drill
