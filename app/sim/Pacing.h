#pragma once
// How the game paces a player, from the bot's digs: how long each purchase is waited for, when
// the finish line and the last level come, what a dig pays against the next price, and how
// often the final blast catches ore. The targets the shipped designer values are tuned to are
// here too, so the simulation's summary and a test hold the same ones.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/sim/DigRecord.h"
#include "app/sim/SimulationOptions.h"
#include "app/sim/UpgradeChoice.h"

namespace drill {

struct PacingFigures {
    int digs = 0;
    std::optional<int> firstOrdinaryDig;  // the first dig the tally priced by the ore table
    std::int64_t tutorialEarned = 0;      // the last tutorial dig's pay
    std::int64_t firstOrdinaryEarned = 0;
    // Ordinary digs played before the first level bought with their money.
    std::optional<int> digsToFirstPurchase;
    // Digs played between one purchase and the next, from the first ordinary dig until every
    // table is used up (or the run ends).
    std::vector<int> waits;
    std::optional<double> medianWait;
    std::optional<int> longestWait;
    std::optional<int> firstFinishDig;
    std::optional<int> allMaxedDig;
    // A dig's pay over the price of the cheapest level it did not own: the lowest over the
    // first ten ordinary digs, and the median until every table is used up.
    std::optional<double> earlyPayShare;
    std::optional<double> medianPayShare;

    struct Blasts {
        int explosions = 0;
        int caught = 0;  // explosions whose blast caught at least one piece
    };
    std::map<int, Blasts> blastsByLevel;  // by owned level of ExplosionRadius
    // Over the explosions from level 3 on.
    std::optional<double> blastShareFromLevel3;
};

PacingFigures measurePacing(const std::vector<DigRecord>& digs, const UpgradeTables& tables);

// The pacing the designer values are tuned to, for the bot's ore route.
struct PacingTargets {
    int firstPurchaseWithin = 3;  // ordinary digs
    double earlyPayShareAtLeast = 0.25;
    double medianWaitAtMost = 2.5;
    int longestWaitAtMost = 6;
    int firstFinishFrom = 25, firstFinishTo = 45;
    int allMaxedFrom = 120, allMaxedTo = 200;
    double blastShareAtLeast = 0.5;

    // Loosened by `factor`: what another route may show and still be playable.
    PacingTargets within(double factor) const;
};

// What misses the targets, one line each; empty when all are met. A finish or a last level not
// reached misses only when the run was long enough to reach it in time.
std::vector<std::string> missedTargets(const PacingFigures& figures, const PacingTargets& targets);

// The targets a route's run is held to: the ore route's own, or for the straight-down route the
// same loosened by two (it stays playable: within twice the ore route's pacing).
PacingTargets targetsFor(RoutePolicy route);

// Lines for summary.txt, with the targets missed.
std::string formatPacing(const PacingFigures& figures, const PacingTargets& targets);

// The same over several seeds (`seedNumbers` names them): each figure's median and its range.
std::string formatPacingSpread(const std::vector<PacingFigures>& seeds,
                               const std::vector<std::uint64_t>& seedNumbers,
                               const PacingTargets& targets);

// One figure set holding each figure's median across the runs given (waits: all runs' waits
// pooled).
PacingFigures medianOver(const std::vector<PacingFigures>& seeds);

}  // namespace drill
