#include <gtest/gtest.h>

#include <vector>

#include "app/AppOptions.h"

namespace {

drill::ParsedCommandLine parse(std::vector<std::string> args) {
    args.insert(args.begin(), "drill");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return drill::parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(CommandLine, ReadsTheHeadlessRunOptions) {
    const auto r = parse({"--headless", "--seconds", "2.5", "--seed", "42", "--size", "720x1280"});
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->headless);
    EXPECT_DOUBLE_EQ(*r.options->seconds, 2.5);
    EXPECT_EQ(r.options->seed, 42u);
    EXPECT_EQ(r.options->width, 720);
    EXPECT_EQ(r.options->height, 1280);
}

TEST(CommandLine, ABadValueEndsTheRunWithExitCodeTwo) {
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--seconds", "soon"},
                                                {"--seconds", "-1"},
                                                {"--seconds", "1e18"},
                                                {"--seconds", "86401"},
                                                {"--size", "big"},
                                                {"--size", "4x4"},
                                                {"--seed", "x"},
                                                {"--scenario", "/no/such/file"},
                                                {"--frobnicate"}}) {
        const auto r = parse(bad);
        EXPECT_FALSE(r.options) << bad[0];
        EXPECT_EQ(r.exitCode, 2) << bad[0];
    }
}
