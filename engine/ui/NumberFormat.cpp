#include "engine/ui/NumberFormat.h"

#include <cmath>

#include <fmt/format.h>

namespace engine {

const NumberCulture& NumberCulture::Invariant() {
    static const NumberCulture invariant;
    return invariant;
}

std::string formatGrouped(std::int64_t value, const NumberCulture& culture) {
    // Unsigned, so the most negative value has a magnitude too.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = fmt::format("{}", magnitude);
    std::string out = value < 0 ? culture.negativeSign : std::string();
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += culture.groupSeparator;
        out += digits[i];
    }
    return out;
}

std::string formatPlain(float value) {
    // Whole values that fit print as integers; fmt's shortest form would still write 1e+06.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15f)
        return fmt::format("{}", static_cast<std::int64_t>(value));
    return fmt::format("{}", value);
}

}  // namespace engine
