/*
 * Checks the text of a progress line for simulated digs, and that nothing is written to a stream
 * that is not a terminal unless drawing is forced on.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "app/sim/ProgressLine.h"

TEST(ProgressLine, SaysDigsDoneRateAndTimeLeft) {
    EXPECT_EQ(drill::ProgressLine::text(0, 1000, 0), "dig 0/1000");
    // 100 digs in 20 s is 5.0 a second, so the 900 left take 180 s.
    EXPECT_EQ(drill::ProgressLine::text(100, 1000, 20), "dig 100/1000, 5.0 digs/s, 3m00s left");
    EXPECT_EQ(drill::ProgressLine::text(990, 1000, 99), "dig 990/1000, 10.0 digs/s, 1s left");
}

TEST(ProgressLine, WritesNothingWhenTheStreamIsNotATerminal) {
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(file);
    {
        drill::ProgressLine progress(file, 10);  // a file is not a terminal
        EXPECT_FALSE(progress.enabled());
        for (int i = 1; i <= 10; ++i) progress.update(i);
    }
    EXPECT_EQ(std::ftell(file), 0L);
    {
        drill::ProgressLine progress(file, 10, 1);
        progress.update(10);
    }
    EXPECT_GT(std::ftell(file), 0L) << "forced on, the line is drawn and cleared";
    std::fclose(file);
}
