/*
 * Turns a run's dig records into pacing figures, compares them with targets and formats both as
 * text. measurePacing produces the figures, missedTargets judges them, and formatPacing prints one
 * run; formatPacingSpread does the same for several seeds and pools their blasts through
 * medianOver. Records must be in playing order, since purchases are found by comparing neighbours
 * and waits are differences of positions in the list. An empty optional means that the run never
 * showed the figure; it prints as "-".
 */
#include "app/sim/Pacing.h"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

namespace drill {

namespace {

// A kind without a table gets size 0, so it never keeps a run from counting as maxed.
std::array<int, 3> tableSizes(const UpgradeTables& tables) {
    std::array<int, 3> sizes{};
    for (std::size_t k = 0; k < 3; ++k)
        sizes[k] = tables[k] ? static_cast<int>(tables[k]->size()) : 0;
    return sizes;
}

// Takes a copy because it sorts. An even count averages the middle two: {8, 1, 4, 2} sorts to {1,
// 2, 4, 8} and gives 3.
template <class T>
std::optional<double> median(std::vector<T> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? static_cast<double>(values[n / 2])
                 : (static_cast<double>(values[n / 2 - 1]) + static_cast<double>(values[n / 2])) /
                       2.0;
}

// The casts keep the fraction: 30 over 40 is 0.75, not 0. The price must not be zero; both callers
// test for that first.
double share(std::int64_t earned, std::int64_t price) {
    return static_cast<double>(earned) / static_cast<double>(price);
}

std::string shown(const std::optional<double>& value, const char* format = "{:.2f}") {
    return value ? fmt::format(fmt::runtime(format), *value) : std::string("-");
}
// An exact match for optional<int>, so whole figures print as "3" instead of being converted and
// printed as "3.00".
std::string shown(const std::optional<int>& value) {
    return value ? std::to_string(*value) : std::string("-");
}

// " 0:1/8 3:4/6": caught/explosions at each level.
std::string blastsByLevel(const PacingFigures& f) {
    std::string text;
    for (const auto& [level, b] : f.blastsByLevel)
        text += fmt::format(" {}:{}/{}", level, b.caught, b.explosions);
    return text.empty() ? " none" : text;
}

}  // namespace

// Works in two passes: the first finds the milestones and counts blasts over all digs, the second
// measures waits and pay from the first ordinary dig on.
PacingFigures measurePacing(const std::vector<DigRecord>& digs, const UpgradeTables& tables) {
    PacingFigures f;
    f.digs = static_cast<int>(digs.size());
    const std::array<int, 3> sizes = tableSizes(tables);
    // Compares levels with table sizes, and is true from the first dig played with everything
    // owned, not from the purchase itself.
    auto maxed = [&](const DigRecord& r) {
        for (std::size_t k = 0; k < 3; ++k)
            if (r.levels[k] < sizes[k]) return false;
        return true;
    };

    // The list's size stands for "no ordinary dig found". A run of tutorial digs alone then skips
    // the purchase loop and adds no wait.
    std::size_t ordinary = digs.size();
    for (std::size_t i = 0; i < digs.size(); ++i) {
        const DigRecord& r = digs[i];
        // Overwritten by each tutorial dig, so the last one's pay stays.
        if (r.tutorial) f.tutorialEarned = r.earned;
        if (!r.tutorial && ordinary == digs.size()) {
            ordinary = i;
            f.firstOrdinaryDig = r.dig;
            f.firstOrdinaryEarned = r.earned;
        }
        if (r.finished && !f.firstFinishDig) f.firstFinishDig = r.dig;
        if (maxed(r) && !f.allMaxedDig) f.allMaxedDig = r.dig;
        // A dig that did not reach the finish line counts as an explosion. It is filed under the
        // level of the third upgrade kind owned during that dig.
        if (!r.finished) {
            PacingFigures::Blasts& b = f.blastsByLevel[r.levels[2]];
            ++b.explosions;
            // Adds 1 or 0: however many pieces a blast caught, it counts once.
            b.caught += r.blastPieces > 0;
        }
    }

    // Purchases: a dig played with other levels than the dig before it.
    std::size_t lastPurchase = ordinary;
    std::vector<double> payShares;
    std::optional<double> early;
    // Say the first ordinary dig is at index 1, levels change at 3 and 7, and index 8 is the first
    // maxed dig: the waits are 2, 4 and 1, and digsToFirstPurchase is 2. If the run instead ended
    // after index 9 with the last change at 7, the open wait of 10 - 7 = 3 would be added after
    // the loop.
    for (std::size_t i = ordinary; i < digs.size(); ++i) {
        const DigRecord& r = digs[i];
        // Tested before the level comparison, so the purchase that completes the tables has its
        // wait recorded here, once. Pay shares stop here too, as nothing is left to buy.
        if (maxed(r)) {
            if (i > lastPurchase) f.waits.push_back(static_cast<int>(i - lastPurchase));
            // Marks the run as complete, which turns off the open wait added after the loop.
            lastPurchase = digs.size();
            break;
        }
        // Levels bought together between two digs count as one purchase. The first ordinary dig is
        // not compared with the one before it, which also keeps i - 1 from running below zero when
        // the run starts without a tutorial.
        if (i > ordinary && r.levels != digs[i - 1].levels) {
            f.waits.push_back(static_cast<int>(i - lastPurchase));
            if (!f.digsToFirstPurchase) f.digsToFirstPurchase = static_cast<int>(i - ordinary);
            lastPurchase = i;
        }
        // Zero means no next level, or a record read from a file without this column; it has no
        // share and must not reach the division.
        if (r.cheapestNext > 0) {
            const double s = share(r.earned, r.cheapestNext);
            payShares.push_back(s);
            // Keeps the lowest share among the first ten ordinary digs. A share of 0.25 means that
            // four such digs pay for the next level.
            if (i < ordinary + 10) early = early ? std::min(*early, s) : s;
        }
    }
    // A run that ends before the last level still waited at least this long.
    if (lastPurchase < digs.size() && digs.size() > lastPurchase + 1)
        f.waits.push_back(static_cast<int>(digs.size() - lastPurchase));

    f.medianWait = median(f.waits);
    if (!f.waits.empty()) f.longestWait = *std::max_element(f.waits.begin(), f.waits.end());
    f.earlyPayShare = early;
    f.medianPayShare = median(payShares);
    // Sums the counts before dividing, so a level with many explosions weighs more than one with
    // few.
    int explosions = 0, caught = 0;
    for (const auto& [level, b] : f.blastsByLevel)
        if (level >= 3) {
            explosions += b.explosions;
            caught += b.caught;
        }
    // Without explosions at level 3 or above the share stays empty, which missedTargets counts as
    // a miss.
    if (explosions > 0) f.blastShareFromLevel3 = share(caught, explosions);
    return f;
}

// Loosens the targets for a factor above 1: upper limits are multiplied, lower limits divided, and
// the two earliest-dig limits drop to 1, the first dig there is. Whole numbers are cut, not
// rounded: 5 times 1.5 gives 7.
PacingTargets PacingTargets::within(double factor) const {
    PacingTargets t = *this;
    auto times = [factor](int n) {
        return static_cast<int>(n * factor);
    };
    t.firstPurchaseWithin = times(firstPurchaseWithin);
    t.earlyPayShareAtLeast /= factor;
    t.medianWaitAtMost *= factor;
    t.longestWaitAtMost = times(longestWaitAtMost);
    t.firstFinishFrom = 1;
    t.firstFinishTo = times(firstFinishTo);
    t.allMaxedFrom = 1;
    t.allMaxedTo = times(allMaxedTo);
    t.blastShareAtLeast /= factor;
    return t;
}

// Returns one sentence per missed target, and an empty list when all are met. A figure the run
// never showed is a miss, except for the finish line and the maxed dig, where the length of the
// run decides.
std::vector<std::string> missedTargets(const PacingFigures& f, const PacingTargets& t) {
    std::vector<std::string> missed;
    if (!f.digsToFirstPurchase || *f.digsToFirstPurchase > t.firstPurchaseWithin)
        missed.push_back(fmt::format("first purchase after the tutorial at dig {} (at most {})",
                                     shown(f.digsToFirstPurchase), t.firstPurchaseWithin));
    if (!f.earlyPayShare || *f.earlyPayShare < t.earlyPayShareAtLeast)
        missed.push_back(
            fmt::format("the first ten digs pay down to {} of the next price (at "
                        "least {:.2f})",
                        shown(f.earlyPayShare), t.earlyPayShareAtLeast));
    if (!f.medianWait || *f.medianWait > t.medianWaitAtMost)
        missed.push_back(fmt::format("median wait between purchases {} digs (at most {})",
                                     shown(f.medianWait, "{:.1f}"), t.medianWaitAtMost));
    if (!f.longestWait || *f.longestWait > t.longestWaitAtMost)
        missed.push_back(fmt::format("longest wait between purchases {} digs (at most {})",
                                     shown(f.longestWait), t.longestWaitAtMost));
    // A run that never finished misses only if it was long enough to tell: with a limit of 40, 30
    // digs without a finish pass and 40 do not. The maxed target below follows the same rule.
    if (f.firstFinishDig
            ? *f.firstFinishDig < t.firstFinishFrom || *f.firstFinishDig > t.firstFinishTo
            : f.digs >= t.firstFinishTo)
        missed.push_back(fmt::format("finish line first reached at dig {} ({}-{})",
                                     shown(f.firstFinishDig), t.firstFinishFrom, t.firstFinishTo));
    if (f.allMaxedDig ? *f.allMaxedDig < t.allMaxedFrom || *f.allMaxedDig > t.allMaxedTo
                      : f.digs >= t.allMaxedTo)
        missed.push_back(fmt::format("every upgrade maxed at dig {} ({}-{})", shown(f.allMaxedDig),
                                     t.allMaxedFrom, t.allMaxedTo));
    if (!f.blastShareFromLevel3 || *f.blastShareFromLevel3 < t.blastShareAtLeast)
        missed.push_back(
            fmt::format("the blast catches ore in {} of the explosions from level 3 "
                        "on (at least {:.2f})",
                        shown(f.blastShareFromLevel3), t.blastShareAtLeast));
    return missed;
}

// The StraightDown route is held to limits twice as loose; any other route gets the defaults.
PacingTargets targetsFor(RoutePolicy route) {
    return route == RoutePolicy::StraightDown ? PacingTargets{}.within(2.0) : PacingTargets{};
}

std::string formatPacing(const PacingFigures& f, const PacingTargets& targets) {
    std::string out = "  pacing:\n";
    out += fmt::format("    tutorial pay {}, first ordinary dig ({}) pays {}\n", f.tutorialEarned,
                       shown(f.firstOrdinaryDig), f.firstOrdinaryEarned);
    // An empty optional does not equal 1, so a missing figure prints as "- ordinary digs".
    out += fmt::format(
        "    first purchase after {} ordinary dig{}; digs between purchases: median "
        "{}, longest {} ({} purchase{})\n",
        shown(f.digsToFirstPurchase), f.digsToFirstPurchase == 1 ? "" : "s",
        shown(f.medianWait, "{:.1f}"), shown(f.longestWait), f.waits.size(),
        f.waits.size() == 1 ? "" : "s");
    out += fmt::format("    finish line first reached at dig {}; every upgrade maxed at dig {}\n",
                       shown(f.firstFinishDig), shown(f.allMaxedDig));
    out += fmt::format(
        "    pay over the cheapest next price: lowest {} in the first ten digs, "
        "median {} until maxed\n",
        shown(f.earlyPayShare), shown(f.medianPayShare));
    out += fmt::format(
        "    blasts that caught ore, by level (caught/explosions):{}; from level 3 "
        "on {}\n",
        blastsByLevel(f), shown(f.blastShareFromLevel3));
    const std::vector<std::string> missed = missedTargets(f, targets);
    if (missed.empty()) out += "    targets: all met\n";
    for (const std::string& m : missed) out += "    target missed: " + m + "\n";
    return out;
}

// Takes the median of each figure across the seeds, while waits and blast counts are pooled. The
// waits are joined for reference only: medianWait is the median of the seeds' own medians, not of
// the joined list.
PacingFigures medianOver(const std::vector<PacingFigures>& seeds) {
    PacingFigures m;
    if (seeds.empty()) return m;
    auto intMedian = [&](std::function<std::optional<int>(const PacingFigures&)> field) {
        std::vector<int> values;
        for (const PacingFigures& f : seeds)
            if (auto v = field(f)) values.push_back(*v);
        // A seed that never showed the figure counts as missing it: no median.
        if (values.size() < seeds.size()) return std::optional<int>();
        const std::optional<double> mid = median(values);
        // Adding 0.5 before the cut rounds halves up: 4 and 5 have the median 4.5, which becomes
        // 5.
        return std::optional<int>(static_cast<int>(*mid + 0.5));
    };
    auto realMedian = [&](std::function<std::optional<double>(const PacingFigures&)> field) {
        std::vector<double> values;
        for (const PacingFigures& f : seeds)
            if (auto v = field(f)) values.push_back(*v);
        // The same rule as for whole numbers: one seed without the figure leaves the median empty.
        if (values.size() < seeds.size()) return std::optional<double>();
        return median(values);
    };
    // Taken from the first seed alone, not a median.
    m.digs = seeds.front().digs;
    m.firstOrdinaryDig = intMedian([](const PacingFigures& f) { return f.firstOrdinaryDig; });
    m.digsToFirstPurchase = intMedian([](const PacingFigures& f) { return f.digsToFirstPurchase; });
    m.medianWait = realMedian([](const PacingFigures& f) { return f.medianWait; });
    m.longestWait = intMedian([](const PacingFigures& f) { return f.longestWait; });
    m.firstFinishDig = intMedian([](const PacingFigures& f) { return f.firstFinishDig; });
    m.allMaxedDig = intMedian([](const PacingFigures& f) { return f.allMaxedDig; });
    m.earlyPayShare = realMedian([](const PacingFigures& f) { return f.earlyPayShare; });
    m.medianPayShare = realMedian([](const PacingFigures& f) { return f.medianPayShare; });
    m.blastShareFromLevel3 =
        realMedian([](const PacingFigures& f) { return f.blastShareFromLevel3; });
    std::vector<double> tutorial, first;
    for (const PacingFigures& f : seeds) {
        m.waits.insert(m.waits.end(), f.waits.begin(), f.waits.end());
        tutorial.push_back(static_cast<double>(f.tutorialEarned));
        first.push_back(static_cast<double>(f.firstOrdinaryEarned));
        for (const auto& [level, b] : f.blastsByLevel) {
            m.blastsByLevel[level].explosions += b.explosions;
            m.blastsByLevel[level].caught += b.caught;
        }
    }
    // The list has one value per seed and seeds is not empty here, so the median exists. A half is
    // dropped: 10 and 15 give 12.
    m.tutorialEarned = static_cast<std::int64_t>(*median(tutorial));
    m.firstOrdinaryEarned = static_cast<std::int64_t>(*median(first));
    return m;
}

std::string formatPacingSpread(const std::vector<PacingFigures>& seeds,
                               const std::vector<std::uint64_t>& seedNumbers,
                               const PacingTargets& targets) {
    if (seeds.empty()) return "";
    // Unlike medianOver, a row takes its median over the seeds that do show the figure, then says
    // how many do not. Values become double so that one kind of format string serves whole and
    // real figures.
    auto row = [&](const char* what, auto field, const char* format) {
        std::vector<double> values;
        for (const PacingFigures& f : seeds)
            if (auto v = field(f)) values.push_back(static_cast<double>(*v));
        std::string line = fmt::format("    {:<44}", what);
        if (values.empty()) return line + "-\n";
        // These iterators point into values; median sorts its own copy, so they still hold when
        // dereferenced below.
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        // The one format is repeated for three numbers, as in "median 12 (9-15)".
        line += fmt::format(
            fmt::runtime(std::string("median ") + format + " (" + format + "-" + format + ")"),
            *median(values), *low, *high);
        if (values.size() < seeds.size())
            line += fmt::format(", not shown by {} of {} seeds", seeds.size() - values.size(),
                                seeds.size());
        return line + "\n";
    };
    std::string out =
        fmt::format("  pacing over {} seeds: median (lowest-highest)\n", seeds.size());
    // The pay is a plain number, wrapped in an optional because row tests and dereferences what it
    // gets. The wrapper is always filled, so a pay of 0 still counts as a value.
    out += row(
        "tutorial pay", [](const PacingFigures& f) { return std::optional(f.tutorialEarned); },
        "{:.0f}");
    out += row(
        "first ordinary dig's pay",
        [](const PacingFigures& f) { return std::optional(f.firstOrdinaryEarned); }, "{:.0f}");
    out += row(
        "ordinary digs before the first purchase",
        [](const PacingFigures& f) { return f.digsToFirstPurchase; }, "{:.0f}");
    out += row(
        "digs between purchases, median", [](const PacingFigures& f) { return f.medianWait; },
        "{:.1f}");
    out += row(
        "digs between purchases, longest", [](const PacingFigures& f) { return f.longestWait; },
        "{:.0f}");
    out += row(
        "finish line first reached at dig", [](const PacingFigures& f) { return f.firstFinishDig; },
        "{:.0f}");
    out += row(
        "every upgrade maxed at dig", [](const PacingFigures& f) { return f.allMaxedDig; },
        "{:.0f}");
    out += row(
        "first ten digs' lowest pay / next price",
        [](const PacingFigures& f) { return f.earlyPayShare; }, "{:.2f}");
    out += row(
        "median pay / next price until maxed",
        [](const PacingFigures& f) { return f.medianPayShare; }, "{:.2f}");
    out += row(
        "blasts catching ore from level 3 on",
        [](const PacingFigures& f) { return f.blastShareFromLevel3; }, "{:.2f}");

    // Only the pooled blast counts are used from this; the rows above have their own medians.
    const PacingFigures pooled = medianOver(seeds);
    out += fmt::format("    blasts that caught ore, all seeds, by level (caught/explosions):{}\n",
                       blastsByLevel(pooled));
    // The misses are gathered apart because the number of seeds that met the targets is printed
    // before them and is known only after the loop.
    int met = 0;
    std::string misses;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        // Each seed is judged on its own figures, not on the medians. A seed without an entry in
        // seedNumbers is named by its position, counted from 0.
        const std::vector<std::string> missed = missedTargets(seeds[i], targets);
        if (missed.empty()) ++met;
        for (const std::string& m : missed)
            misses +=
                fmt::format("    seed {}: {}\n", i < seedNumbers.size() ? seedNumbers[i] : i, m);
    }
    out += fmt::format("    targets met by {} of {} seeds\n", met, seeds.size()) + misses;
    return out;
}

}  // namespace drill
