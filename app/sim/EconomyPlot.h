#pragma once
// The simulation's pictures, drawn with PLplot: one run's money, depth and upgrade levels over
// the digs, and the spread of several seeds. Each is written twice, as <base>.png and
// <base>.svg. Throws std::runtime_error naming the file or the missing driver on failure.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sim/DigRecord.h"
#include "app/sim/UpgradeChoice.h"

namespace drill {

// False in a build without the plotting library (the browser's and Node's): the plots are a
// desktop feature there, not a failure. The writers below then throw.
bool plotsAvailable();

void writeEconomyPlot(const std::vector<DigRecord>& digs, const UpgradeTables& tables,
                      const std::string& title, const std::filesystem::path& base);

struct SeedRun {
    std::uint64_t seed = 0;
    std::vector<DigRecord> digs;
};

void writeSpreadPlot(const std::vector<SeedRun>& runs, const std::string& title,
                     const std::filesystem::path& base);

}  // namespace drill
