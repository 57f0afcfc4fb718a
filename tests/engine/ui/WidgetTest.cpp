#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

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

    child.setWorldPosition({300, 250});
    EXPECT_EQ(child.worldPosition(), glm::vec2(300, 250));
    EXPECT_EQ(child.worldRect().position(), glm::vec2(300 - 40, 250 - 20));
    EXPECT_EQ(child.rect.width, 80);
}
