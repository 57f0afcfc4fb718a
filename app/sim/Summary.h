#pragma once
// What a designer reads first after a simulation: when each upgrade table is used up and where
// progress stalls.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/DigRecord.h"
#include "app/sim/UpgradeChoice.h"

namespace drill {

struct SimulationSummary {
    int digs = 0;
    // The first dig played with a table's last level owned, or none.
    std::array<std::optional<int>, kUpgradeCount> maxedAtDig{};
    std::array<int, kUpgradeCount> finalLevels{};
    std::array<int, kUpgradeCount> tableSizes{};

    // The longest run of digs with no level bought between them, before every table is used
    // up; `waitingFor` is the level bought right after it, if one was.
    struct Stretch {
        int firstDig = 0, lastDig = 0;
        std::int64_t moneyBefore = 0, moneyAfter = 0;  // the wallet after its first and last dig
        std::optional<UpgradeOffer> waitingFor;
        int length() const { return firstDig ? lastDig - firstDig + 1 : 0; }
    };
    Stretch slowest;

    // Mean money earned and depth over the first and the last tenth of the digs (at least one).
    double earnedFirst = 0, earnedLast = 0, depthFirst = 0, depthLast = 0;
};

SimulationSummary summarize(const std::vector<DigRecord>& digs, const UpgradeTables& tables);

// A few lines for the terminal.
std::string formatSummary(const SimulationSummary& summary);

// Ends a run's report: draws the plot (when there is one) and names its files in the report, or
// says why there is none (which fails the run), then prints the report and keeps it as
// summary.txt in `out`. Returns the run's exit status.
int finishReport(std::string report, int status, const std::filesystem::path& out,
                 const std::filesystem::path& plotBase, const std::function<void()>& drawPlot);

}  // namespace drill
