/*
 * Draws the economy plots from made-up digs and checks that both image files appear and that
 * failures come back as exceptions. The images are judged by their opening bytes or tag, not by
 * what they look like. Each plot call gets a path without an extension and writes a .png and a
 * .svg beside each other.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/sim/EconomyPlot.h"
#include "tests/support/GameFixture.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing image fails the content checks
// below.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Integer arithmetic makes plain curves that repeat on every run. With slope 3, dig 40 has depth
// 10 + 120 / 4 = 40, and money goes 111, 22, 133 as it wraps at 200. The first level reaches its
// cap of 8 at dig 24.
std::vector<drill::DigRecord> someDigs(int count, int slope) {
    std::vector<drill::DigRecord> digs;
    for (int i = 1; i <= count; ++i) {
        drill::DigRecord r;
        r.dig = i;
        r.depth = std::min(60, 10 + i * slope / 4);
        r.earned = 10 + i * slope;
        r.money = (i * 37 * slope) % 200;
        r.levels = {std::min(8, i / 3), std::min(8, i / 4), std::min(8, i / 5)};
        digs.push_back(r);
    }
    return digs;
}

}  // namespace

TEST(EconomyPlot, DrawsOneRunAndASpreadAsPngAndSvg) {
    const auto dir = testing_support::freshTempDir("plot");
    // Eight entries, to match the levels up to 8 that someDigs produces. The tables hold pointers,
    // so the vector must outlive them.
    const std::vector<drill::UpgradeData> table(8, drill::UpgradeData{10, 1});
    const drill::UpgradeTables tables{&table, &table, &table};
    drill::writeEconomyPlot(someDigs(40, 3), tables, "40 digs", dir / "economy");
    drill::writeSpreadPlot({{1, someDigs(40, 3)}, {2, someDigs(35, 4)}, {3, someDigs(40, 2)}},
                           "3 seeds", dir / "spread");
    for (const char* name : {"economy", "spread"}) {
        EXPECT_EQ(readAll(dir / (std::string(name) + ".png")).substr(0, 4), "\x89PNG") << name;
        EXPECT_NE(readAll(dir / (std::string(name) + ".svg")).find("<svg"), std::string::npos)
            << name;
    }
    std::filesystem::remove_all(dir);
}

TEST(EconomyPlot, AnUnwritableFileIsAnErrorNotAnExit) {
    const std::vector<drill::UpgradeData> table(2, drill::UpgradeData{10, 1});
    const drill::UpgradeTables tables{&table, &table, &table};
    EXPECT_THROW(drill::writeEconomyPlot(someDigs(3, 1), tables, "t", "/no/such/folder/economy"),
                 std::runtime_error);
    // No digs at all is an error too, even though this folder normally exists.
    EXPECT_THROW(drill::writeEconomyPlot({}, tables, "t", "/tmp/never"), std::runtime_error);
}
