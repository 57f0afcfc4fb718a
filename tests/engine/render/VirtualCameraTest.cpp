/*
 * Checks the path from a followed target through a virtual camera to the real one, and the noise
 * that shakes the picture. In a frame the target moves first, the virtual camera then takes its
 * place from the target plus an offset, and the brain on the real camera copies the pose of the
 * active virtual camera with the highest priority. Noise is added on that last step only, so the
 * virtual camera's own position stays steady.
 */
#include "engine/render/VirtualCamera.h"

#include <gtest/gtest.h>

#include "engine/render/CameraBrain.h"
#include "engine/render/Noise.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Noise;
using engine::VirtualCamera;

TEST(Noise, IsStillAtGainZeroAndBoundedAndSmoothAtGainOne) {
    Noise noise(7);
    noise.positionAmplitude = {0.5f, 0.4f, 0.1f};
    noise.rotationAmplitude = {1.0f, 2.0f, 3.0f};
    float largest = 0.0f;
    Noise::Offset last;
    for (int frame = 0; frame < 600; ++frame) {
        noise.amplitudeGain = 0.0f;
        // Sampled at the same moment as the offset below, since advance() runs only at the end of
        // the loop. The zero is compared exactly, so gain 0 must leave no remainder.
        const Noise::Offset still = noise.offset();
        EXPECT_EQ(still.position, glm::vec3(0.0f));
        EXPECT_EQ(still.rotationDegrees, glm::vec3(0.0f));

        noise.amplitudeGain = 1.0f;
        const Noise::Offset o = noise.offset();
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(std::abs(o.position[i]), noise.positionAmplitude[i]);
            EXPECT_LE(std::abs(o.rotationDegrees[i]), noise.rotationAmplitude[i]);
        }
        // At 60 frames a second no channel jumps by more than a quarter of its range.
        if (frame > 0) {
            // The channel runs from -0.5 to 0.5, a range of 2 * 0.5 = 1, so the largest step
            // allowed is 0.25.
            EXPECT_LT(std::abs(o.position.x - last.position.x), 0.25f * 2 * 0.5f);
        }
        largest = std::max(largest, std::abs(o.position.x));
        last = o;
        noise.advance(1.0f / 60.0f);
    }
    EXPECT_GT(largest, 0.25f);  // it does move
}

// The drill stand-in moves in update(); the camera must show where it is in the same frame.
struct Mover : engine::Component {
    void update() override {
        transform().setPosition(transform().position() + glm::vec3(0, -1, 0));
    }
};

// Sets up a target that sinks one unit per frame, a camera with a brain and a virtual camera
// following at {0, 2, -10}. After n frames the camera is therefore expected at y = 2 - n.
struct Rig {
    testing_support::TestEngine t;
    engine::GameObject& target = t.scene().createObject("Drill");
    engine::GameObject& cameraObject = t.scene().createObject("Main Camera");
    engine::GameObject& vcamObject = t.scene().createObject("Virtual Camera");
    VirtualCamera& vcam = vcamObject.addComponent<VirtualCamera>();
    Rig() {
        target.addComponent<Mover>();
        cameraObject.addComponent<engine::CameraBrain>();
        vcam.follow = &target.transform();
        vcam.followOffset = {0, 2, -10};
    }
    glm::vec3 cameraPosition() { return cameraObject.transform().position(); }
};

TEST(CameraBrain, TheCameraFollowsTheTargetAfterItMovedInTheSameFrame) {
    Rig rig;
    rig.t.frames(3);
    // Three moves put the target at y = -3. A camera that read it before its move would be one
    // frame behind, at y = 0 instead of -1.
    EXPECT_EQ(rig.cameraPosition(), glm::vec3(0, -3 + 2, -10));
}

TEST(CameraBrain, TheHighestPriorityActiveVirtualCameraDrives) {
    Rig rig;
    auto& closeUp = rig.t.scene().createObject("Close Up").addComponent<VirtualCamera>();
    // It is given no target to follow, so it stays where it is put here.
    closeUp.gameObject().transform().setPosition({9, 9, -3});
    closeUp.priority = 20;
    rig.t.frames(1);
    EXPECT_EQ(rig.cameraPosition(), glm::vec3(9, 9, -3));
    closeUp.gameObject().setActive(false);
    rig.t.frames(1);
    // The target went on moving while the other camera drove, so it has made two moves by now and
    // the camera must be at its current place at once.
    EXPECT_EQ(rig.cameraPosition(), glm::vec3(0, -2 + 2, -10));
}

TEST(CameraBrain, ShakingMovesTheCameraButNotTheVirtualCamera) {
    Rig rig;
    // Keeps the target still at the origin, so that any difference from {0, 2, -10} can come only
    // from the noise.
    rig.target.getComponent<Mover>()->setEnabled(false);
    rig.vcam.noise().amplitudeGain = 1.0f;
    rig.t.frames(10);
    EXPECT_EQ(rig.vcamObject.transform().position(), glm::vec3(0, 2, -10));
    EXPECT_NE(rig.cameraPosition(), glm::vec3(0, 2, -10));
    rig.vcam.noise().amplitudeGain = 0.0f;
    rig.t.frames(1);
    // Exact equality shows that the offset is not accumulated: one frame without noise brings the
    // camera back to its place.
    EXPECT_EQ(rig.cameraPosition(), glm::vec3(0, 2, -10));
}

TEST(VirtualCamera, DampingClosesTheGapGraduallyAfterTheFirstPlacement) {
    Rig rig;
    rig.vcam.damping = 0.5f;
    rig.t.frames(1);
    EXPECT_EQ(rig.vcamObject.transform().position(), glm::vec3(0, 1, -10));  // first: snapped
    rig.t.frames(1);
    const float y = rig.vcamObject.transform().position().y;
    EXPECT_LT(y, 1.0f);
    EXPECT_GT(y, 0.0f);  // the target is at y -2 + 2 = 0 now
}

TEST(VirtualCamera, AxesThatDoNotFollowKeepTheCamerasOwnCoordinate) {
    Rig rig;
    rig.vcamObject.transform().setPosition({4, 0, -10});
    rig.vcam.followAxes = {false, true, true};
    // The x differs from the camera's 4, so following on that axis by mistake would show. After
    // three frames the target is at y = -3, which puts the camera at y = -1.
    rig.target.transform().setPosition({3, 0, 0});
    rig.t.frames(3);
    const glm::vec3 p = rig.vcamObject.transform().position();
    EXPECT_EQ(p.x, 4.0f);
    EXPECT_EQ(p.z, -10.0f);
    EXPECT_EQ(p.y, rig.target.transform().position().y + 2);
}

}  // namespace
