/*
 * Checks when log lines reach standard output: at once by default, held in order after
 * holdOutput(true), and given to a sink instead when the log has one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace {

// Standard output while `write` runs.
template <typename F>
std::string printed(F&& write) {
    testing::internal::CaptureStdout();
    std::forward<F>(write)();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Log, HeldLinesWaitInOrderAndAWarningOrErrorSendsThemFirst) {
    engine::Log log;
    // The hold is static, not part of this log, so each test has to switch it off again or it
    // would carry over into the next.
    engine::Log::holdOutput(true);
    EXPECT_EQ(printed([&] {
                  log.info("one");
                  log.info("two");
              }),
              "");
    EXPECT_EQ(printed([&] { log.warning("three"); }), "one\ntwo\nwarning: three\n");
    // The error sends "four" and then itself; "six" comes after it and waits until the hold ends.
    EXPECT_EQ(printed([&] {
                  log.info("four");
                  log.error("five");
                  log.info("six");
              }),
              "four\nerror: five\n");
    EXPECT_EQ(printed([] { engine::Log::holdOutput(false); }), "six\n");
    EXPECT_EQ(printed([&] { log.info("seven"); }), "seven\n");
}

TEST(Log, ALogWithASinkIsNotHeld) {
    engine::Log log;
    std::vector<std::string> got;
    log.setSink([&](engine::LogLevel, std::string_view line) { got.emplace_back(line); });
    engine::Log::holdOutput(true);
    const std::string out = printed([&] { log.info("to the sink"); });
    engine::Log::holdOutput(false);
    EXPECT_EQ(out, "");
    EXPECT_EQ(got, std::vector<std::string>{"to the sink"});
}
