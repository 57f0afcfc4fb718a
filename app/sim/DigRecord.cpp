/*
 * Writes dig records and timings as comma-separated text, and parses dig records back.
 * digCsvHeader, digCsvLine and readDigCsv share one column order, so a column added or moved in
 * one must change in all three. The reader works out the number of ore columns from the header
 * width, then walks each row from left to right with the same layout. Bad input ends in a
 * std::runtime_error that names the file and line, and nothing is returned from a partly read
 * file.
 */
#include "app/sim/DigRecord.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <stdexcept>
#include <type_traits>

#include <fmt/format.h>

namespace drill {

namespace {

// dig, depth, earned, money, one level per kind of upgrade, game_seconds
constexpr int kFixedColumns = 5 + static_cast<int>(kUpgradeCount);
// Pacing columns after game_seconds; older files end before them.
const char* const kPacingColumns[] = {"tutorial", "finished", "blast_pieces", "cheapest_next"};
// Must equal the length of kPacingColumns; the reader counts back from the end of the header by
// this number.
constexpr int kPacingCount = 4;

// Keeps empty cells: "a,,b" gives three cells, a trailing comma adds an empty last one, and an
// empty line gives one empty cell. There is no quoting, so a comma inside a name would split it.
std::vector<std::string> splitCommas(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        // Without a further comma the length is huge, and substr cuts it at the end of the line.
        cells.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) return cells;
        start = comma + 1;
    }
}

[[noreturn]] void notANumber(const std::string& cell, const std::string& where,
                             const std::string& column) {
    throw std::runtime_error(where + ": " + column + ": expected a number, got '" + cell + "'");
}

// The whole cell must be one number: an empty cell, trailing characters or a value out of range
// for T throws through notANumber.
template <class T>
T number(const std::string& cell, const std::string& where, const std::string& column) {
    const char* end = cell.data() + cell.size();
    if constexpr (std::is_floating_point_v<T>) {
        // strtod, not from_chars: the browser build's library has no floating-point from_chars.
        char* used = nullptr;
        const double value = cell.empty() ? 0.0 : std::strtod(cell.c_str(), &used);
        // Overflow comes back from strtod as infinity, and "inf" and "nan" parse as well; isfinite
        // turns them all away.
        if (cell.empty() || used != end || !std::isfinite(value)) notANumber(cell, where, column);
        return static_cast<T>(value);
    } else {
        T value{};
        const auto [ptr, ec] = std::from_chars(cell.data(), end, value);
        if (ec != std::errc() || ptr != end || cell.empty()) notANumber(cell, where, column);
        return value;
    }
}

}  // namespace

std::string digCsvHeader(const std::vector<std::string>& oreKinds) {
    std::string header = "dig,depth";
    for (const std::string& kind : oreKinds) {
        header += ',';
        // The cast to unsigned char matters because tolower is undefined for negative char values.
        for (char c : kind)
            header += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    header += ",earned,money";
    for (const UpgradeKind& kind : kUpgradeKinds) header += "," + std::string(kind.csvColumn);
    header += ",game_seconds";
    for (const char* column : kPacingColumns) header += std::string(",") + column;
    return header;
}

// r.pieces needs one entry per ore kind given to digCsvHeader, or readDigCsv rejects the row for
// its column count.
std::string digCsvLine(const DigRecord& r) {
    std::string line = fmt::format("{},{}", r.dig, r.depth);
    for (std::int32_t n : r.pieces) line += fmt::format(",{}", n);
    line += fmt::format(",{},{}", r.earned, r.money);
    for (int level : r.levels) line += fmt::format(",{}", level);
    // Game time is rounded to three decimals, so 1.23456 reads back as 1.235. The flags are
    // written as 0 or 1, the two values the reader accepts.
    line += fmt::format(",{:.3f},{:d},{:d},{},{}", r.gameSeconds, r.tutorial, r.finished,
                        r.blastPieces, r.cheapestNext);
    return line;
}

std::string timingCsvHeader() {
    return "dig,wall_ms,resident_kib";
}

std::string timingCsvLine(const DigTiming& t) {
    return fmt::format("{},{:.1f},{}", t.dig, t.wallMs, t.residentKiB);
}

std::vector<DigRecord> readDigCsv(std::istream& in, const std::string& fileName,
                                  std::vector<std::string>* oreKinds) {
    std::string line;
    if (!std::getline(in, line)) throw std::runtime_error(fileName + ": empty file");
    const std::vector<std::string> header = splitCommas(line);
    const bool pacing = header.size() >= kFixedColumns + kPacingCount &&
                        header[header.size() - kPacingCount] == kPacingColumns[0];
    // With three upgrade kinds there are 8 fixed columns, so a 14-column header with pacing leaves
    // 14 - 8 - 4 = 2 ores and "earned" at index 4.
    const int ores = static_cast<int>(header.size()) - kFixedColumns - (pacing ? kPacingCount : 0);
    // The negative test comes first: once it passes, the header has at least the fixed columns and
    // the indexes after it exist.
    if (ores < 0 || header[0] != "dig" || header[1] != "depth" ||
        header[static_cast<std::size_t>(2 + ores)] != "earned")
        throw std::runtime_error(fileName + ":1: not a digs.csv header");
    if (pacing)
        for (int k = 0; k < kPacingCount; ++k)
            if (header[header.size() - kPacingCount + static_cast<std::size_t>(k)] !=
                kPacingColumns[k])
                throw std::runtime_error(fileName + ":1: not a digs.csv header");
    // Filled before any row is read, so the caller has the names even if a later row throws.
    if (oreKinds) oreKinds->assign(header.begin() + 2, header.begin() + 2 + ores);

    std::vector<DigRecord> records;
    // Blank lines are skipped but still counted, which keeps the reported number equal to the line
    // in the file.
    for (int lineNumber = 2; std::getline(in, line); ++lineNumber) {
        if (line.empty()) continue;
        const std::string where = fileName + ":" + std::to_string(lineNumber);
        const std::vector<std::string> cells = splitCommas(line);
        // Every index into cells and header below relies on this equality.
        if (cells.size() != header.size())
            throw std::runtime_error(
                fmt::format("{}: expected {} columns, got {}", where, header.size(), cells.size()));
        auto cell = [&](std::size_t i) -> const std::string& {
            return cells[i];
        };
        // A fresh record per row starts with no pieces and with the pacing fields at their
        // defaults, which is what older files keep.
        DigRecord r;
        r.dig = number<int>(cell(0), where, header[0]);
        r.depth = number<int>(cell(1), where, header[1]);
        std::size_t i = 2;
        for (int k = 0; k < ores; ++k, ++i)
            r.pieces.push_back(number<std::int32_t>(cell(i), where, header[i]));
        r.earned = number<std::int64_t>(cell(i), where, header[i]);
        ++i;
        r.money = number<std::int64_t>(cell(i), where, header[i]);
        ++i;
        for (int& level : r.levels) {
            level = number<int>(cell(i), where, header[i]);
            ++i;
        }
        r.gameSeconds = number<double>(cell(i), where, header[i]);
        ++i;
        if (pacing) {
            auto flag = [&](std::size_t at) {
                const int value = number<int>(cell(at), where, header[at]);
                if (value != 0 && value != 1)
                    throw std::runtime_error(fmt::format("{}: {}: expected 0 or 1, got '{}'", where,
                                                         header[at], cell(at)));
                return value == 1;
            };
            r.tutorial = flag(i);
            r.finished = flag(i + 1);
            r.blastPieces = number<int>(cell(i + 2), where, header[i + 2]);
            r.cheapestNext = number<std::int64_t>(cell(i + 3), where, header[i + 3]);
        }
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace drill
