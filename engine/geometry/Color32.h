#pragma once

#include <cstdint>

namespace engine {

// An 8-bit RGBA colour, as stored per mesh vertex.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

}  // namespace engine
