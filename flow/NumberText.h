#pragma once
// Numbers as the screens show them: the general form, with no fixed decimals and no trailing
// zeros (12, 2.5, 0.25), up to seven significant digits as a 32-bit float holds.

#include <string>

#include <fmt/format.h>

namespace drill {

inline std::string GeneralNumber(float value) {
    if (value == 0.0f) return "0";  // also -0
    return fmt::format("{:.7g}", value);
}

}  // namespace drill
