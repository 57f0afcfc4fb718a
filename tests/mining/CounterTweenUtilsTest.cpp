/*
 * Runs the counter tween on a test engine and reads the text it writes into one label. Each test
 * starts a count with DOCounter and then advances frames, because starting it leaves the text
 * alone. The label is also the tweens' target, so killing by that target freezes the last text
 * written.
 */
#include "mining/CounterTweenUtils.h"

#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "tests/support/TestEngine.h"

namespace {

struct Counter : ::testing::Test {
    testing_support::TestEngine t;
    // Members initialise in order: the service and the label both need the engine in t.
    engine::Tweens& tweens = t.engine.addService<engine::Tweens>();
    engine::Text& label =
        t.scene().createObject("Label").addComponent<engine::Text>(engine::Rect{}, "old");
};

TEST_F(Counter, EndsOnTheTargetGroupedOrPlain) {
    drill::CounterTweenUtils::DOCounter(label, 0, 1500, 1.0f, true);
    // One frame more than 60 per second of count: 61 for 1 s, 31 for 0.5 s below.
    t.frames(61);
    EXPECT_EQ(label.text, "1,500");

    drill::CounterTweenUtils::DOCounter(label, 0, 1500, 1.0f, false);
    t.frames(61);
    EXPECT_EQ(label.text, "1500");

    engine::NumberCulture spaces;
    spaces.groupSeparator = " ";
    drill::CounterTweenUtils::DOCounter(label, 0, 1234567, 0.5f, true, &spaces);
    t.frames(31);
    EXPECT_EQ(label.text, "1 234 567");
}

TEST_F(Counter, TheLabelKeepsItsTextUntilTheFirstUpdateAndKillingItsTweensStopsTheCount) {
    drill::CounterTweenUtils::DOCounter(label, 100, 155, 0.4f);
    EXPECT_EQ(label.text, "old");
    t.frames(1);
    const std::string early = label.text;
    EXPECT_NE(early, "old");
    EXPECT_NE(early, "155");

    tweens.killTarget(&label);
    t.frames(60);
    EXPECT_EQ(label.text, early);
}

}  // namespace
