/*
 * Places an object in the world, runs a frame and checks that its widget has moved to the point
 * where the camera projects that object. The widget hangs under an offset, anchored parent, so a
 * result that ignored the parent would miss.
 */
#include "engine/ui/WorldSpaceWidget.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Widget.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(WorldSpaceWidget, ThePivotLandsOnTheScreenPointOfTheObjectWhateverItsParentsPlacement) {
    testing_support::TestEngine t;
    t.engine.setScreen({1000, 2000});
    auto& cameraObject = t.scene().createObject("Camera");
    cameraObject.transform().setPosition({0, 0, -10});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    // A parent placed off the corner, anchored at its own parent's centre.
    auto& panelObject = t.scene().createObject("Panel");
    auto& panel = panelObject.addComponent<engine::Widget>(engine::Rect{-50, 30, 400, 400});
    panel.anchor = {0.5f, 0.5f};
    auto& hanging = t.scene().createObject("Timer", &panelObject);
    // The panel's corner is at (500 - 50, 1000 + 30) = (450, 1030), so this anchor lies at (850,
    // 1030), and the offset must be counted from there. With the pivot in the middle, the rect's
    // centre is the point to compare.
    auto& widget = hanging.addComponent<engine::Widget>(engine::Rect{0, 0, 100, 60});
    widget.pivot = {0.5f, 0.5f};
    widget.anchor = {1.0f, 0.0f};
    hanging.addComponent<engine::WorldSpaceWidget>();  // finds the camera itself

    for (const glm::vec3 world : {glm::vec3(0, 0, 0), glm::vec3(2, -3, 0), glm::vec3(-1, 4, 5)}) {
        // The widget follows during the frame, so the move has to come before it. The third point
        // also lies at another depth.
        hanging.transform().setPosition(world);
        t.frames(1);
        const glm::vec3 screen = camera.worldToScreenPoint(world);
        EXPECT_NEAR(widget.worldRect().center().x, screen.x, 1e-3f);
        EXPECT_NEAR(widget.worldRect().center().y, screen.y, 1e-3f);
    }
}

}  // namespace
