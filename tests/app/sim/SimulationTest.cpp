// A short simulation on the default assets: the bot plays real digs through the screens.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include <fmt/format.h>

#include "app/sim/DigRecord.h"
#include "app/sim/Simulation.h"
#include "data/config/GameConfig.h"
#include "data/config/GameConfigLoader.h"
#include "data/persistence/SaveExtension.h"
#include "data/records/PlayerData.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Gives each test a fresh temporary folder and removes it with everything in it afterwards. Tests
// write their output, and the assets they alter, below that folder.
class Simulation : public ::testing::Test {
protected:
    void SetUp() override { out = testing_support::freshTempDir("sim"); }
    void TearDown() override { fs::remove_all(out); }

    // Plays the digs with one seed and returns the simulation's exit code: 0 when it went through,
    // 1 when it had to stop. Each run gets its own subfolder, so a test can run several and
    // compare what they wrote. The path of the game binary stays empty here; the test with several
    // jobs passes one.
    int simulate(const std::string& folder, int digs, std::uint64_t seed, drill::RoutePolicy route,
                 const std::string& assets = std::string(DRILL_SOURCE_DIR) + "/assets") {
        drill::AppOptions options;
        options.assetsDir = assets;
        options.seed = seed;
        drill::SimulationOptions sim;
        sim.digs = digs;
        sim.route = route;
        sim.outDir = (out / folder).string();
        options.simulate = sim;
        return drill::runSimulation(options, "");
    }

    fs::path out;
};

}  // namespace

// Plays the same seed twice to compare the files, then checks the first run in two ways: against
// the record it left behind, and by working out each wallet again from the CSV and the price
// tables.
TEST_F(Simulation, PlaysDigsWhoseMoneyAddsUpAndRepeatsByteForByte) {
    ASSERT_EQ(simulate("a", 4, 7, drill::RoutePolicy::NearestOre), 0)
        << readAll(out / "a" / "summary.txt");
    ASSERT_EQ(simulate("b", 4, 7, drill::RoutePolicy::NearestOre), 0);
    const std::string csv = readAll(out / "a" / "digs.csv");
    EXPECT_EQ(csv, readAll(out / "b" / "digs.csv"));

    std::istringstream in(csv);
    const auto digs = drill::readDigCsv(in, "digs.csv");
    ASSERT_EQ(digs.size(), 4u);
    // The record the bot played on is left for a player's run (`--data-dir a/record`): past
    // the tutorial, with the money of the last dig.
    {
        engine::PreferenceStore kept(out / "a" / "record" / "prefs.sqlite",
                                     engine::PreferenceStore::Access::ReadOnly);
        engine::Log quiet;
        const drill::PlayerData record =
            drill::SaveExtension::Load(kept, "saveKey", drill::PlayerData{}, quiet);
        EXPECT_TRUE(record.tutorialCompleted);
        // Both sides are compared as floats, so the money in the CSV is converted first.
        EXPECT_EQ(record.wallet.CurrentMoney(), static_cast<float>(digs.back().money));
    }
    EXPECT_NE(readAll(out / "a" / "summary.txt").find("ledger: held after every dig"),
              std::string::npos);

    // The wallet from one dig to the next, from the CSV alone: what the dig earned, less the
    // levels bought before it, as the tables price them.
    const drill::GameConfig config =
        drill::loadGameConfig(std::string(DRILL_SOURCE_DIR) + "/assets/game_config.json");
    // The order must match the three levels in a dig's record, because the loop below pairs table
    // k with levels[k].
    const std::vector<drill::UpgradeData>* tables[] = {
        &config.lifetimeUpgrades, &config.miningUpgrades, &config.explosionRadiusUpgrades};
    for (std::size_t i = 0; i < digs.size(); ++i) {
        EXPECT_EQ(digs[i].dig, static_cast<int>(i + 1));
        EXPECT_GT(digs[i].depth, 0) << "dig " << i + 1;
        EXPECT_GT(digs[i].gameSeconds, 0) << "dig " << i + 1;
        // Dig 3 is therefore the first one checked, against the wallet after dig 2.
        if (i < 2) continue;  // the tutorial sets the wallet on its own
        std::int64_t paid = 0;
        // The levels in the CSV count what was bought, so the step from level n to n + 1 costs
        // entry n. A rise from 0 to 2 between two digs pays entries 0 and 1; an unchanged level
        // pays nothing.
        for (std::size_t k = 0; k < 3; ++k)
            for (int level = digs[i - 1].levels[k]; level < digs[i].levels[k]; ++level)
                paid += (*tables[k])[static_cast<std::size_t>(level)].price;
        // With 50 in the wallet, a level bought for 20 and 35 earned in the dig, 65 must remain.
        EXPECT_EQ(digs[i].money, digs[i - 1].money - paid + digs[i].earned) << "dig " << i + 1;
    }
    EXPECT_GT(digs.back().levels[0] + digs.back().levels[1] + digs.back().levels[2], 0)
        << "the tutorial's money buys a level at least";
    for (const char* file : {"economy.png", "economy.svg", "timing.csv", "game.log"})
        EXPECT_TRUE(fs::exists(out / "a" / file)) << file;
}

TEST_F(Simulation, StraightDownReachesDeeperThanTheFirstMetres) {
    ASSERT_EQ(simulate("down", 2, 3, drill::RoutePolicy::StraightDown), 0)
        << readAll(out / "down" / "summary.txt");
    std::ifstream in(out / "down" / "digs.csv");
    const auto digs = drill::readDigCsv(in, "digs.csv");
    ASSERT_EQ(digs.size(), 2u);
    // The base drill runs 2 units a second for 10 s.
    EXPECT_GE(digs[0].depth, 10);
}

TEST_F(Simulation, StopsWithTheDigAndTheReasonWhenTheGameCannotGoOn) {
    // Every level ten times dearer: the tutorial's starting money buys nothing, and the tap
    // stays closed until a level is bought.
    const fs::path assets = out / "assets";
    // The prices are changed in a copy, so the shipped assets stay as they are for the other
    // tests.
    fs::copy(fs::path(DRILL_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    const std::string config = readAll(assets / "game_config.json");
    std::string dearer;
    std::smatch m;
    const std::regex price(R"("price": (\d+))");
    std::string rest = config;
    // Each round moves the text up to and including one price into dearer, with 20 becoming 200,
    // and keeps what follows in rest. The match points into rest, so the prefix and the number
    // must be read before rest is assigned again.
    while (std::regex_search(rest, m, price)) {
        dearer += m.prefix().str() + "\"price\": " + std::to_string(std::stoi(m[1]) * 10);
        rest = m.suffix().str();
    }
    // After the loop rest holds the text behind the last price, so it has to be added to complete
    // the file. The unnamed stream closes at the end of this statement, which puts the text on
    // disk before the simulation reads it.
    std::ofstream(assets / "game_config.json") << dearer + rest;

    // Three digs are asked for, but only the first can be played: the second needs a tap that
    // never opens.
    EXPECT_EQ(simulate("stuck", 3, 1, drill::RoutePolicy::NearestOre, assets.string()), 1);
    const std::string summary = readAll(out / "stuck" / "summary.txt");
    EXPECT_NE(summary.find("FAILED: dig 2: cannot click Canvas/TapToPlayUI/Panel/Tap"),
              std::string::npos)
        << summary;
    // The expected price comes from the shipped table times ten, so the check still holds if that
    // first price changes, as long as Lifetime's level remains the cheapest.
    const drill::GameConfig shipped =
        drill::loadGameConfig(std::string(DRILL_SOURCE_DIR) + "/assets/game_config.json");
    EXPECT_NE(summary.find(fmt::format("the cheapest level (Lifetime) costs {}",
                                       shipped.lifetimeUpgrades.at(0).price * 10)),
              std::string::npos)
        << summary;
    std::ifstream in(out / "stuck" / "digs.csv");
    EXPECT_EQ(drill::readDigCsv(in, "digs.csv").size(), 1u) << "the dig before it is kept";
}

// Three jobs from seed 4 play seeds 4, 5 and 6, each writing to its own seed-N folder, while the
// summary and the spread pictures go to the folder above them.
TEST_F(Simulation, JobsPlayOneSeedAProcessAndDrawTheirSpread) {
    const fs::path drill = DRILL_EXECUTABLE;  // the build's game binary
    ASSERT_TRUE(fs::exists(drill)) << drill;
    drill::AppOptions options;
    options.assetsDir = std::string(DRILL_SOURCE_DIR) + "/assets";
    options.seed = 4;
    drill::SimulationOptions sim;
    sim.digs = 2;
    sim.jobs = 3;
    sim.outDir = (out / "jobs").string();
    options.simulate = sim;
    // The jobs run as processes of their own, which is why the path of the game binary is passed
    // along here.
    ASSERT_EQ(drill::runSimulation(options, drill.string()), 0)
        << readAll(out / "jobs" / "summary.txt");

    std::vector<std::string> csvs;
    for (int seed : {4, 5, 6}) {
        const fs::path dir = out / "jobs" / ("seed-" + std::to_string(seed));
        std::ifstream in(dir / "digs.csv");
        EXPECT_EQ(drill::readDigCsv(in, "digs.csv").size(), 2u) << seed;
        csvs.push_back(readAll(dir / "digs.csv"));
    }
    EXPECT_NE(csvs[0], csvs[1]) << "each process plays its own seed";
    EXPECT_TRUE(fs::exists(out / "jobs" / "spread.png"));
    EXPECT_TRUE(fs::exists(out / "jobs" / "spread.svg"));
    EXPECT_NE(readAll(out / "jobs" / "summary.txt").find("seed 6: 2 digs"), std::string::npos);
}

// Starts the real game binary in the background, waits until its three seeds are playing, sends
// SIGTERM to the parent alone and checks that the children have ended too. The 100000 digs keep
// the run from finishing by itself before the signal comes.
TEST_F(Simulation, ASignalStopsEverySeedAndLeavesNoTemporaryFolder) {
    const fs::path tmp = out / "tmp";  // each child game's record folder goes here
    fs::create_directories(tmp);
    const fs::path pidFile = out / "pid";
    // The command passes through two shells. The backslash before $! keeps the outer one from
    // expanding it, so that bash fills in the process number of the job it has just put in the
    // background. The single quotes keep paths with spaces in one piece.
    const std::string start = "TMPDIR='" + tmp.string() + "' '" + std::string(DRILL_EXECUTABLE) +
                              "' --simulate 100000 --jobs 3 --assets '" + DRILL_SOURCE_DIR +
                              "/assets' --out '" + (out / "stopped").string() +
                              "' > /dev/null 2>&1 & echo \\$! > '" + pidFile.string() + "'";
    ASSERT_EQ(std::system(("bash -c \"" + start + "\"").c_str()), 0);
    // The shell returns only after echo has written the number, so the file can be read at once.
    std::ifstream in(pidFile);
    pid_t parent = 0;
    in >> parent;
    ASSERT_GT(parent, 0);
    // Until every seed plays (its record folder exists).
    for (int i = 0; i < 300; ++i) {
        // Counted afresh on each look, for up to 300 looks 50 ms apart, or about 15 s.
        std::size_t folders = 0;
        for (const auto& entry : fs::directory_iterator(tmp)) folders += entry.is_directory();
        if (folders == 3) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(parent, SIGTERM);
    // The shell's child: wait by polling, it is not ours.
    for (int i = 0; i < 400 && ::kill(parent, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Signal 0 delivers nothing and only tells whether the process can be signalled. The loop
    // above gives it about 20 s to go away.
    EXPECT_NE(::kill(parent, 0), 0) << "the simulation did not stop";
    EXPECT_TRUE(fs::is_empty(tmp)) << "a seed's record folder was left behind";
    std::vector<std::uintmax_t> sizes;
    // A seed that still plays would go on adding to its timing.csv, so the sizes are taken now and
    // compared after half a second.
    for (int seed : {1, 2, 3})
        sizes.push_back(
            fs::file_size(out / "stopped" / ("seed-" + std::to_string(seed)) / "timing.csv"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int seed : {1, 2, 3})
        EXPECT_EQ(fs::file_size(out / "stopped" / ("seed-" + std::to_string(seed)) / "timing.csv"),
                  sizes[static_cast<std::size_t>(seed - 1)])
            << "seed " << seed << " still plays";
}
