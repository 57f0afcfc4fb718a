/*
 * Checks the sink that appends analytics events to a file, one JSON object a line, stamped with
 * game time. The tests read the file back as text, so the order of names and the number format
 * count too. They also cover a second sink continuing an existing file, and a path that cannot be
 * written.
 */
#include "engine/analytics/AnalyticsEventSink.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace {

// Also returns a last line that has no newline, and an empty list if the file cannot be opened.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct SinkTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("drill-sink-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    engine::Clock clock;
    engine::Log log;
    engine::LogCapture captured{log};
    // Clears what a killed earlier run may have left, since the folder name depends only on the
    // test and the sink appends. The folder is not created here.
    void SetUp() override { std::filesystem::remove_all(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(SinkTest, EveryReportIsOneJsonLineAppendedInOrder) {
    const auto file = dir / "events.jsonl";
    {
        engine::AnalyticsEventSink sink(clock, log, file);
        sink.customEvent("first_game_launch");
        clock.beginFrame(0);
        clock.beginFrame(0);  // a later frame: time 1/60 s
        sink.customEvent("upgrade_mining3", {{"price", "40"}, {"note", "say \"hi\""}});
        sink.progressionStart(sink.level(2), {});
    }
    {
        // A run killed in the middle of a line leaves it cut short.
        std::ofstream cut(file, std::ios::app);
        // No newline follows, so the next sink must start a fresh line or its first event would be
        // joined to this fragment.
        cut << R"({"event":"cut_sho)";
    }
    // The clock is shared with the first sink and has not moved, so this event is stamped 0.017 as
    // well.
    engine::AnalyticsEventSink nextRun(clock, log, file);
    nextRun.customEvent("tutorial_started");

    EXPECT_EQ(
        linesOf(file),
        (std::vector<std::string>{
            R"({"event":"first_game_launch","params":{},"time":0.0})",
            // Game time to the millisecond, without the float step's noise.
            R"({"event":"upgrade_mining3","params":{"price":"40","note":"say \"hi\""},"time":0.017})",
            R"({"event":"progression_start","level":2,"params":{},"time":0.017})",
            R"({"event":"cut_sho)", R"({"event":"tutorial_started","params":{},"time":0.017})"}));
    EXPECT_TRUE(captured.lines().empty());
}

TEST_F(SinkTest, AFileThatCannotBeWrittenIsReportedOnceAndTheGameGoesOn) {
    std::filesystem::create_directories(dir / "events.jsonl");  // a folder where the file goes
    engine::AnalyticsEventSink sink(clock, log, dir / "events.jsonl");
    sink.customEvent("a");
    sink.customEvent("b");
    // Both events count as reports although neither reached the file, and the second failure adds
    // no log line.
    EXPECT_EQ(sink.reports(), 2u);
    ASSERT_EQ(captured.lines().size(), 1u);
    EXPECT_NE(captured.lines()[0].find("cannot be written"), std::string::npos);
}

}  // namespace
