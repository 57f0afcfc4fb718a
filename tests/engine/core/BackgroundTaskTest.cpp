/*
 * Checks that a background task's work is finished, and its exception passed on or dropped, by the
 * time wait returns or the task is destroyed.
 */
#include "engine/core/BackgroundTask.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(BackgroundTask, ItsWorkIsDoneOnceWaitReturnsAndItsFailureIsThrownThere) {
    // Filled by the task without a lock, so it may be read only once wait has returned.
    std::vector<int> squares;
    engine::BackgroundTask filling([&] {
        for (int i = 0; i < 1000; ++i) squares.push_back(i * i);
    });
    filling.wait();
    ASSERT_EQ(squares.size(), 1000u);
    EXPECT_EQ(squares.back(), 999 * 999);
    filling.wait();  // a second wait returns at once

    engine::BackgroundTask failing([] { throw std::runtime_error("no font"); });
    EXPECT_THROW(failing.wait(), std::runtime_error);
    EXPECT_NO_THROW(failing.wait()) << "the failure is reported once";
}

TEST(BackgroundTask, ATaskNeverWaitedForIsJoinedWhenItGoesAndItsFailureDropped) {
    // A plain bool, so it may be read only after the inner scope has joined the task.
    bool done = false;
    {
        engine::BackgroundTask task([&] { done = true; });
        engine::BackgroundTask failing([] { throw std::runtime_error("dropped"); });
    }
    EXPECT_TRUE(done);
}

}  // namespace
