/*
 * Checks how drill::parseCommandLine turns arguments into options, or into exit code 2 with no
 * options. The tests go through parse(), which builds an argv from plain strings. Two tests read
 * accepted values and defaults back; the other two walk tables of bad command lines, where one row
 * is one run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/AppOptions.h"

namespace {

// The program name goes in first, as argv[0]. Pointers are taken only after that insert, since
// inserting moves the strings. args is a by-value copy because argv needs writable characters, and
// it lives until the parser returns.
drill::ParsedCommandLine parse(std::vector<std::string> args) {
    args.insert(args.begin(), "drill");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return drill::parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

TEST(CommandLine, ReadsTheHeadlessRunOptions) {
    // 4294967295 is 2^32-1, the largest seed accepted here; the next test refuses 4294967296, one
    // more.
    EXPECT_EQ(parse({"--seed", "4294967295"}).options->seed, 4294967295u);
    EXPECT_EQ(parse({"--seed", "0"}).options->seed, 0u);
    const auto r = parse({"--headless", "--seconds", "2.5", "--seed", "42", "--size", "720x1280"});
    ASSERT_TRUE(r.options);
    EXPECT_TRUE(r.options->headless);
    EXPECT_DOUBLE_EQ(*r.options->seconds, 2.5);
    EXPECT_EQ(r.options->seed, 42u);
    EXPECT_EQ(r.options->width, 720);
    EXPECT_EQ(r.options->height, 1280);
}

TEST(CommandLine, ABadValueEndsTheRunWithExitCodeTwo) {
    // Only the first row spells out its type: the compiler deduces the list's element type from
    // it, and the bare braces after it follow.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--seconds", "soon"},
                                                {"--seconds", "-1"},
                                                {"--seconds", "1e18"},
                                                {"--seconds", "86401"},
                                                {"--size", "big"},
                                                {"--size", "4x4"},
                                                {"--seed", "x"},
                                                // Each used to play seed 2^64-1's game.
                                                {"--seed", "-1"},
                                                {"--seed", "-2"},
                                                {"--seed", "18446744073709551615"},
                                                {"--seed", "4294967296"},
                                                {"--scenario", "/no/such/file"},
                                                {"--frobnicate"}}) {
        const auto r = parse(bad);
        EXPECT_FALSE(r.options) << bad[0];
        EXPECT_EQ(r.exitCode, 2) << bad[0];
    }
}

TEST(CommandLine, ReadsTheSimulationOptions) {
    const auto r = parse({"--simulate", "1000", "--route", "down", "--upgrades", "cheapest",
                          "--out", "runs", "--jobs", "4", "--seed", "9"});
    ASSERT_TRUE(r.options);
    // simulate is itself optional inside the options, so both levels are checked before anything
    // is read through them.
    ASSERT_TRUE(r.options->simulate);
    EXPECT_EQ(r.options->simulate->digs, 1000);
    EXPECT_EQ(r.options->simulate->route, drill::RoutePolicy::StraightDown);
    EXPECT_EQ(r.options->simulate->outDir, "runs");
    EXPECT_EQ(r.options->simulate->jobs, 4);
    // The seed is a general option: it lands beside the simulate block, not in it.
    EXPECT_EQ(r.options->seed, 9u);

    // With only the dig count given, the route falls back to the nearest ore and the jobs to one.
    const auto defaults = parse({"--simulate", "5"});
    ASSERT_TRUE(defaults.options && defaults.options->simulate);
    EXPECT_EQ(defaults.options->simulate->route, drill::RoutePolicy::NearestOre);
    EXPECT_EQ(defaults.options->simulate->jobs, 1);
    EXPECT_FALSE(parse({"--headless"}).options->simulate);
}

TEST(CommandLine, RejectsSimulationOptionsThatCannotWork) {
    // The last two rows hold values that the test above accepts; they fail here because --simulate
    // is absent. The --print-save row fails because the two modes are asked for together.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--simulate", "0"},
                                                {"--simulate", "many"},
                                                {"--simulate", "3", "--route", "sideways"},
                                                {"--simulate", "3", "--upgrades", "random"},
                                                {"--simulate", "3", "--jobs", "0"},
                                                {"--simulate", "3", "--out", ""},
                                                {"--simulate", "3", "--print-save"},
                                                {"--jobs", "4"},
                                                {"--out", "runs"}}) {
        const auto r = parse(bad);
        // bad[1] is read for every row, so a row added here needs at least two arguments.
        EXPECT_FALSE(r.options) << bad[0] << " " << bad[1];
        EXPECT_EQ(r.exitCode, 2) << bad[0] << " " << bad[1];
    }
}
