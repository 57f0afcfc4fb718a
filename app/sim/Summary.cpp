/*
 * Condenses a run's dig records into a few figures, words them as text and closes the run with
 * that text. summarize() notes when each table is used up, cuts the records into runs of equal
 * owned levels to find the longest, then averages both ends of the list. formatSummary() works
 * from the summary alone and needs neither records nor tables. finishReport() comes last, because
 * the plot's outcome has to be in the text before it is printed and saved.
 */
#include "app/sim/Summary.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>

#include <fmt/format.h>

#include "app/sim/EconomyPlot.h"

namespace drill {

namespace {

// A missing table has size 0 here, so it counts as used up and cannot keep a run of digs open.
bool allMaxed(const DigRecord& r, const std::array<int, kUpgradeCount>& sizes) {
    for (std::size_t k = 0; k < kUpgradeCount; ++k)
        if (r.levels[k] < sizes[k]) return false;
    return true;
}

// The cheapest of the levels bought between two digs.
std::optional<UpgradeOffer> boughtBetween(const DigRecord& before, const DigRecord& after,
                                          const UpgradeTables& tables) {
    std::optional<UpgradeOffer> cheapest;
    for (UpgradeType type : kUpgradeTypes) {
        const auto k = static_cast<std::size_t>(type);
        if (after.levels[k] <= before.levels[k] || !tables[k]) continue;
        // Levels in a record count the entries owned, so the old count is the index of the first
        // entry bought: going from 2 to 4 prices entry 2, the third. Further levels of the same
        // kind are not looked at.
        const auto index = static_cast<std::size_t>(before.levels[k]);
        if (index >= tables[k]->size()) continue;
        const UpgradeOffer offer{type, (*tables[k])[index].price};
        if (!cheapest || offer.price < cheapest->price) cheapest = offer;
    }
    return cheapest;
}

}  // namespace

SimulationSummary summarize(const std::vector<DigRecord>& digs, const UpgradeTables& tables) {
    SimulationSummary s;
    s.digs = static_cast<int>(digs.size());
    for (std::size_t k = 0; k < kUpgradeCount; ++k)
        s.tableSizes[k] = tables[k] ? static_cast<int>(tables[k]->size()) : 0;
    // The table sizes are filled in even without digs; everything below needs at least one record.
    if (digs.empty()) return s;

    s.finalLevels = digs.back().levels;
    for (const DigRecord& r : digs)
        for (std::size_t k = 0; k < kUpgradeCount; ++k)
            if (!s.maxedAtDig[k] && r.levels[k] >= s.tableSizes[k]) s.maxedAtDig[k] = r.dig;

    // Owned levels A A B B B make two runs: the change at index 2 closes [0, 2) with length 2, and
    // the call after the loop closes [2, 5) with length 3, which wins.
    std::size_t runStart = 0;
    auto closeRun = [&](std::size_t end) {  // digs [runStart, end) owned the same levels
        const int length = static_cast<int>(end - runStart);
        // On equal length the earlier run stays. Runs with every table used up are left out, since
        // nothing was left to buy.
        if (length <= s.slowest.length() || allMaxed(digs[runStart], s.tableSizes)) return;
        // Dig numbers must start above 0 and be consecutive: length() takes a firstDig of 0 as no
        // stretch and otherwise subtracts the two numbers.
        s.slowest.firstDig = digs[runStart].dig;
        s.slowest.lastDig = digs[end - 1].dig;
        s.slowest.moneyBefore = digs[runStart].money;
        s.slowest.moneyAfter = digs[end - 1].money;
        s.slowest.waitingFor =
            end < digs.size() ? boughtBetween(digs[end - 1], digs[end], tables) : std::nullopt;
    };
    for (std::size_t i = 1; i < digs.size(); ++i) {
        if (digs[i].levels != digs[runStart].levels) {
            closeRun(i);
            runStart = i;
        }
    }
    // The last run has no change of levels after it to close it, and so no purchase to name.
    closeRun(digs.size());

    // 25 digs give 2, so the means cover digs 0-1 and 23-24 by index; under 10 digs it is 1, and a
    // single dig serves as both ends.
    const std::size_t tenth = std::max<std::size_t>(1, digs.size() / 10);
    auto mean = [&](std::size_t from, auto field) {
        double sum = 0;
        for (std::size_t i = from; i < from + tenth; ++i)
            sum += static_cast<double>(field(digs[i]));
        return sum / static_cast<double>(tenth);
    };
    auto earned = [](const DigRecord& r) {
        return r.earned;
    };
    auto depth = [](const DigRecord& r) {
        return r.depth;
    };
    s.earnedFirst = mean(0, earned);
    s.earnedLast = mean(digs.size() - tenth, earned);
    s.depthFirst = mean(0, depth);
    s.depthLast = mean(digs.size() - tenth, depth);
    return s;
}

std::string formatSummary(const SimulationSummary& s) {
    std::string out = fmt::format("{} {}\n", s.digs, s.digs == 1 ? "dig" : "digs");
    for (UpgradeType type : kUpgradeTypes) {
        const auto k = static_cast<std::size_t>(type);
        if (s.maxedAtDig[k])
            out +=
                fmt::format("  {:<16} maxed at dig {}\n", upgradeTypeName(type), *s.maxedAtDig[k]);
        else
            out += fmt::format("  {:<16} not maxed: level {} of {}\n", upgradeTypeName(type),
                               s.finalLevels[k], s.tableSizes[k]);
    }
    // Length 0 prints no line: there were no digs, or no run had anything left to buy.
    if (s.slowest.length() > 1) {
        out += fmt::format("  slowest stretch: digs {}-{} ({} digs) bought nothing; money {} -> {}",
                           s.slowest.firstDig, s.slowest.lastDig, s.slowest.length(),
                           s.slowest.moneyBefore, s.slowest.moneyAfter);
        if (s.slowest.waitingFor)
            out += fmt::format(", then {} for {}", upgradeTypeName(s.slowest.waitingFor->type),
                               s.slowest.waitingFor->price);
        out += '\n';
    } else if (s.digs > 1 && s.slowest.length() == 1) {
        out += "  slowest stretch: a level was bought after every dig\n";
    }
    if (s.digs > 0)
        out += fmt::format(
            "  money a dig: {:.0f} at first, {:.0f} at the end; depth: {:.0f} at first, {:.0f} at "
            "the end\n",
            s.earnedFirst, s.earnedLast, s.depthFirst, s.depthLast);
    return out;
}

int finishReport(std::string report, int status, const std::filesystem::path& out,
                 const std::filesystem::path& plotBase, const std::function<void()>& drawPlot) {
    // An empty drawPlot means no plot was asked for and adds no line. Without the library the
    // status stays as passed in; an exception while drawing sets it to 1.
    if (drawPlot && !plotsAvailable()) {
        report += "  no plot: this build has no plotting library (PLplot)\n";
    } else if (drawPlot) {
        try {
            drawPlot();
            report += fmt::format("  plot: {0}.png, {0}.svg\n", plotBase.string());
        } catch (const std::exception& error) {
            report += fmt::format("  no plot: {}\n", error.what());
            status = 1;
        }
    }
    std::fputs(report.c_str(), stdout);
    std::ofstream(out / "summary.txt") << report;
    return status;
}

}  // namespace drill
