/*
 * Checks how a 1080 by 1920 reference is fitted into screens of other sizes: scaled to the largest
 * size that fits, keeping its shape, and centred.
 */
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

namespace {

TEST(CanvasScaler, TheFrameIsTheLargestReferenceRectangleCentredOnAnyScreen) {
    struct Case {
        engine::ScreenSize screen;
        engine::Rect frame;
    };
    // For 1280 by 720 the scale is the smaller of 1280/1080 and 720/1920, 0.375. The width is then
    // 405, leaving (1280 - 405) / 2 = 437.5 at each side.
    const Case cases[] = {
        {{1080, 1920}, {0, 0, 1080, 1920}},   {{540, 960}, {0, 0, 540, 960}},
        {{800, 960}, {130, 0, 540, 960}},      // wider: bands at both sides
        {{1280, 720}, {437.5f, 0, 405, 720}},  // landscape
        {{1080, 2340}, {0, 210, 1080, 1920}},  // taller: bands above and below
    };
    for (const Case& c : cases) {
        const engine::Rect r = engine::CanvasScaler::frameFor(c.screen, {1080, 1920});
        EXPECT_FLOAT_EQ(r.x, c.frame.x) << c.screen.width << "x" << c.screen.height;
        EXPECT_FLOAT_EQ(r.y, c.frame.y) << c.screen.width << "x" << c.screen.height;
        EXPECT_FLOAT_EQ(r.width, c.frame.width) << c.screen.width << "x" << c.screen.height;
        EXPECT_FLOAT_EQ(r.height, c.frame.height) << c.screen.width << "x" << c.screen.height;
    }
}

}  // namespace
