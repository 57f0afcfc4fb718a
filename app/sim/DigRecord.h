#pragma once
// One dig as the balancing bot saw it, and the files that keep them: digs.csv (everything
// that follows from --seed and the options, so two runs give the same bytes) and timing.csv
// (wall-clock time and resident memory, which do not).

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "data/config/UpgradeKinds.h"

namespace drill {

struct DigRecord {
    int dig = 0;                       // 1-based
    int depth = 0;                     // deepest whole unit the drill reached
    std::vector<std::int32_t> pieces;  // mined pieces per ore kind, in the ore table's order
    std::int64_t earned = 0;           // money the tally paid out
    std::int64_t money = 0;            // the wallet after the payout, before the next purchase
    std::array<int, kUpgradeCount> levels{};  // levels owned during the dig (0: none bought)
    double gameSeconds = 0;                   // from the end of the last dig's payout to this one's
    bool tutorial = false;                    // the tally paid the tutorial's flat price per kind
    bool finished = false;                    // the drill reached the finish line (no explosion)
    int blastPieces = 0;                      // pieces the explosion's blast caught
    std::int64_t cheapestNext = 0;  // the cheapest level not owned during the dig (0: none)
};

struct DigTiming {
    int dig = 0;
    double wallMs = 0;
    long residentKiB = 0;
};

// The first line of digs.csv; ore kinds are named as in the ore table, in lower case.
std::string digCsvHeader(const std::vector<std::string>& oreKinds);
std::string digCsvLine(const DigRecord& record);
std::string timingCsvHeader();
std::string timingCsvLine(const DigTiming& timing);

// Reads a digs.csv back. Throws std::runtime_error("FILE:LINE: reason") on a line it cannot
// read. `oreKinds` receives the ore columns' names. A file written before the last four columns
// (tutorial, finished, blast_pieces, cheapest_next) existed reads with them at their defaults.
std::vector<DigRecord> readDigCsv(std::istream& in, const std::string& fileName,
                                  std::vector<std::string>* oreKinds = nullptr);

}  // namespace drill
