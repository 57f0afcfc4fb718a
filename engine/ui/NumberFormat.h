#pragma once
// Number text for labels: counters grouped by thousands ("N0": 1,234,567) and the plain form
// of a float (120, 99.5). Formatting never depends on the machine's locale.

#include <cstdint>
#include <string>

namespace engine {

// What a grouped number looks like in one culture. The invariant culture groups by three
// digits with a comma.
struct NumberCulture {
    std::string groupSeparator = ",";
    std::string negativeSign = "-";

    static const NumberCulture& Invariant();
};

// Whole number, digits grouped by thousands: 1234567 -> "1,234,567", -1500 -> "-1,500".
std::string formatGrouped(std::int64_t value,
                          const NumberCulture& culture = NumberCulture::Invariant());

// A float as plain text: no grouping, whole values without a decimal point (120 -> "120"),
// other values in their shortest exact form (99.5 -> "99.5").
std::string formatPlain(float value);

}  // namespace engine
