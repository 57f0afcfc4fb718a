/*
 * Checks widget placement in both directions: from anchor, pivot and offset to a screen rect, and
 * from a wanted screen point back to an offset. The second test repeats this under a scaler, for
 * screens of other sizes and shapes than the reference layout. Rects are read straight after the
 * setup with no frame run, so they have to be worked out on demand.
 */
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "tests/support/TestEngine.h"

TEST(Widget, SettingTheWorldPositionPutsThePivotOnThePointWhateverTheAnchor) {
    testing_support::TestEngine t;
    t.engine.setScreen({1080, 1920});
    auto& parent = t.scene().createObject("Parent").addComponent<engine::Widget>(
        engine::Rect{100, 200, 600, 400});
    auto& child = t.scene()
                      .createObject("Child", &parent.gameObject())
                      .addComponent<engine::Widget>(engine::Rect{10, 20, 80, 40});
    child.anchor = {1.0f, 0.5f};
    child.pivot = {0.5f, 0.5f};
    EXPECT_EQ(child.worldPosition(), glm::vec2(100 + 600 + 10, 200 + 200 + 20));

    // The anchor point is (700, 400), so reaching (300, 250) takes an offset of (-400, -150). The
    // rect's corner then lies half the size, (40, 20), before the pivot.
    child.setWorldPosition({300, 250});
    EXPECT_EQ(child.worldPosition(), glm::vec2(300, 250));
    EXPECT_EQ(child.worldRect().position(), glm::vec2(300 - 40, 250 - 20));
    EXPECT_EQ(child.rect.width, 80);
}

TEST(Widget, AScalerFitsTheReferenceLayoutToAnyScreenAndKeepsItsPointsUnderTheFinger) {
    struct Case {
        int width, height;
        float scale;
    };
    // The scale is the smaller of width / 1080 and height / 1920: 1920x1080 gives min(1.78,
    // 0.5625), and 1080x2340 gives min(1, 1.22).
    for (const Case c : {Case{1080, 1920, 1.0f}, Case{540, 960, 0.5f}, Case{1920, 1080, 0.5625f},
                         Case{1080, 2340, 1.0f}}) {
        testing_support::TestEngine t;
        t.engine.setScreen({c.width, c.height});
        engine::GameObject& root = t.scene().createObject("Canvas");
        root.addComponent<engine::Widget>().stretch = true;
        root.addComponent<engine::CanvasScaler>().referenceResolution = {1080, 1920};
        auto& button = t.scene()
                           .createObject("Button", &root)
                           .addComponent<engine::Widget>(engine::Rect{-100, -300, 200, 120});
        button.anchor = {0.5f, 1.0f};  // bottom centre
        const engine::Rect r = button.worldRect();
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_FLOAT_EQ(button.scaleFactor(), c.scale);
        EXPECT_FLOAT_EQ(r.width, 200 * c.scale);
        EXPECT_FLOAT_EQ(r.x, c.width / 2.0f - 100 * c.scale);
        // Anchored to the bottom of the frame: the reference layout scaled, centred on the
        // screen (on a taller phone, bands of world above and below).
        const float frameBottom = (c.height + 1920 * c.scale) / 2.0f;
        // At 1080x2340 the frame ends at (2340 + 1920) / 2 = 2130, which puts the button's top at
        // 1830.
        EXPECT_FLOAT_EQ(r.y, frameBottom - 300 * c.scale);

        // Moving the widget must undo the scale and the frame's offset, and reading it back
        // applies them again; hence the tolerance for rounding.
        button.setWorldPosition({50, 60});
        EXPECT_NEAR(button.worldPosition().x, 50, 1e-3);
        EXPECT_NEAR(button.worldPosition().y, 60, 1e-3);
    }
}
