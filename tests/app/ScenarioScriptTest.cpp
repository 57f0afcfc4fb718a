/*
 * Checks the parser of scenario scripts from text to a list of commands, and the wording of its
 * errors. Valid text must give commands with their kind, space, point, seconds and source line,
 * and a duration that sums their times. Text it cannot read must throw std::invalid_argument with
 * the file name, the line and the reason, compared here as whole strings. Limits are tested on
 * both sides: a single time may reach 3600 s and a script 86400 s, but no further.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "app/ScenarioScript.h"

using drill::ScenarioCommand;
using drill::ScenarioScript;

TEST(ScenarioScript, ReadsEveryCommandAndSkipsComments) {
    const auto s = ScenarioScript::parse(R"(# a route
wait 0.5
press screen 540 960   # on the drill
move world 1 -6 over 0.75
move screen 10 20
release
release world 0 -2
click Canvas/TapToPlay/TapArea
)",
                                         "route.txt");
    // The comment line gives no command, and the comment after the press does not become an extra
    // argument.
    ASSERT_EQ(s.commands.size(), 7u);
    EXPECT_EQ(s.commands[0].kind, ScenarioCommand::Kind::Wait);
    EXPECT_FLOAT_EQ(s.commands[0].seconds, 0.5f);
    EXPECT_EQ(s.commands[1].space, ScenarioCommand::Space::Screen);
    EXPECT_EQ(s.commands[1].point, glm::vec2(540, 960));
    EXPECT_EQ(s.commands[1].line, 3);
    EXPECT_EQ(s.commands[2].space, ScenarioCommand::Space::World);
    EXPECT_FLOAT_EQ(s.commands[2].seconds, 0.75f);
    // A move without `over` takes no time, so it adds nothing to the duration.
    EXPECT_FLOAT_EQ(s.commands[3].seconds, 0.0f);
    // A release may stand without a point; Space::None tells it apart from the next one, which
    // names a world point.
    EXPECT_EQ(s.commands[4].space, ScenarioCommand::Space::None);
    EXPECT_EQ(s.commands[6].path, "Canvas/TapToPlay/TapArea");
    // The wait's 0.5 s and the first move's 0.75 s; the other commands count as zero.
    EXPECT_DOUBLE_EQ(s.duration(), 1.25);
}

TEST(ScenarioScript, ALineItCannotReadNamesTheFileLineAndReason) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"wait\n", "s.txt:1: 'wait' takes 1 argument, got 0"},
        {"wait 1 2\n", "s.txt:1: 'wait' takes 1 argument, got 2"},
        {"press world 1 2 3\n", "s.txt:1: 'press' takes 3 arguments, got 4"},
        {"wait -1\n", "s.txt:1: seconds: expected a number from 0 to 3600, got '-1'"},
        // A wait beyond every frame counter used to run nothing and report success.
        {"wait 1e18\n", "s.txt:1: seconds: expected a number from 0 to 3600, got '1e18'"},
        {"move world 0 0 over 3601\n",
         "s.txt:1: seconds: expected a number from 0 to 3600, got '3601'"},
        {"\n\npress screen 1\n", "s.txt:3: expected 'screen X Y' or 'world X Y' after 'press'"},
        {"press sky 1 2\n", "s.txt:1: expected 'screen' or 'world', got 'sky'"},
        {"move world 1 2 during 3\n", "s.txt:1: expected 'move screen|world X Y [over SECONDS]'"},
        {"press screen 1 2x\n", "s.txt:1: y: expected a number, got '2x'"},
        {"jump 3\n",
         "s.txt:1: unknown command 'jump' (expected wait, press, move, release or click)"},
        {"click\n", "s.txt:1: 'click' takes 1 argument, got 0"},
        // A token is quoted as a short excerpt: a 100 MB token filled standard error.
        {"wait 1x\x01\n", "s.txt:1: seconds: expected a number, got '1x\\x01'"},
    };
    // The case below keeps a bare pointer into this string, so it must live until the loop is
    // done.
    const std::string longToken = "wait " + std::string(1'000'000, '9') + "x\n";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back(
        {longToken.c_str(),
         "s.txt:1: seconds: expected a number, got '9999999999999999999999999999999999999999...'"});
    for (const Case& c : all) {
        try {
            ScenarioScript::parse(c.text, "s.txt");
            // Reached when parse returns without throwing. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ScenarioScript, AScriptLongerThanADayIsRefusedAtTheLineThatCrossesIt) {
    std::string text;
    for (int i = 0; i < 24; ++i) text += "wait 3600\n";
    EXPECT_DOUBLE_EQ(ScenarioScript::parse(text, "s.txt").duration(), 86400.0);
    text += "move screen 1 1 over 0.5\n";
    try {
        ScenarioScript::parse(text, "s.txt");
        ADD_FAILURE() << "accepted a script of more than a day";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "s.txt:25: the script runs past 86400 s of game time");
    }
}
