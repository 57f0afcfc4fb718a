// The depth meter: whole units below the surface, the bar, the icon and the reported depth.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/DepthSystem.h"
#include "flow/DepthUI.h"
#include "ground/Drill.h"
#include "tests/flow/FlowFixture.h"

namespace {

// Checks how the drill's height becomes the depth shown and reported. The first test gives heights
// straight to the conversion; the others run the real game, moving the drill and then either
// reading the screen after one frame or sending the signals that end a dig. Expected icon
// positions are worked out from the screen's own two end points.
TEST(DrillDepth, IsTruncatedTowardZeroAndNeverNegative) {
    struct Case {
        float y;
        int depth;
    };
    // Down is negative y. -0.9 must give 0, where rounding down would give 1. NaN and -1e12 have
    // no int value to cast to, so they are pinned to 0 and the largest int.
    const std::vector<Case> cases = {{3.2f, 0},
                                     {0.0f, 0},
                                     {-0.9f, 0},
                                     {-1.0f, 1},
                                     {-12.7f, 12},
                                     {-27.5f, 27},
                                     {std::numeric_limits<float>::quiet_NaN(), 0},
                                     {-1e12f, std::numeric_limits<int>::max()}};
    for (const Case& c : cases) EXPECT_EQ(drill::DepthSystem::DepthAt(c.y), c.depth) << c.y;
}

class DepthMeter : public flow_testing::FlowFixture {
protected:
    drill::DepthUI& ui() { return screen<drill::DepthUI>(); }
    glm::vec2 icon() { return {ui().depthBarDrillIcon->rect.x, ui().depthBarDrillIcon->rect.y}; }
    // Not clamped: f = 2 lies as far past the end point as the end is from the start.
    glm::vec2 along(float f) {
        const glm::vec3 p = ui().drillIconInitPosition +
                            (ui().drillIconEndPosition - ui().drillIconInitPosition) * f;
        return {p.x, p.y};
    }
    void drillAt(float y) {
        game().drill->transform().setPosition({0, y, 0});
        frames(1);
    }
};

TEST_F(DepthMeter, FollowsTheDrillAndRunsPastTheEndBeyondFullDepth) {
    startDig();
    ASSERT_TRUE(isOpen("DepthUI"));
    ASSERT_EQ(session->config().MaxMineableDepth, -50);  // full depth 55
    // If the two points were equal, along() would return one point for every f and the icon checks
    // would prove nothing.
    ASSERT_NE(ui().drillIconInitPosition, ui().drillIconEndPosition);

    // The bar and icon use the truncated depth, 27/55, not 27.5/55.
    drillAt(-27.5f);
    EXPECT_EQ(ui().depthText->text, "27");
    EXPECT_FLOAT_EQ(ui().depthBarFill->fillAmount(), 27.0f / 55.0f);
    EXPECT_EQ(icon(), along(27.0f / 55.0f));

    drillAt(3.2f);
    EXPECT_EQ(ui().depthText->text, "0");
    EXPECT_EQ(ui().depthBarFill->fillAmount(), 0.0f);
    EXPECT_EQ(icon(), along(0.0f));

    // 110/55 = 2: the bar stops at 1 while the icon goes on to twice the way.
    drillAt(-110.0f);
    EXPECT_EQ(ui().depthText->text, "110");
    EXPECT_EQ(ui().depthBarFill->fillAmount(), 1.0f);
    EXPECT_EQ(icon(), along(2.0f));
}

TEST_F(DepthMeter, ReportsTheDepthWhenTheDigEnds) {
    startDig();
    std::vector<int> reported;
    bus().get<drill::DrillDepthAnalyticsSignal>().addListener(
        [&](std::int32_t d) { reported.push_back(d); });
    // No frame runs between a move and its signal, so the depth reported has to come from the
    // drill's position at the dispatch, not from the last frame's.
    game().drill->transform().setPosition({0, -12.7f, 0});
    bus().get<drill::ExplodeDrillSignal>().dispatch();
    game().drill->transform().setPosition({0, -30.2f, 0});
    bus().get<drill::FinishReachedSignal>().dispatch();
    EXPECT_EQ(reported, (std::vector<int>{12, 30}));
}

}  // namespace
