#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// An RGBA picture, 8 bits a channel, rows top to bottom (icons, sprites).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    bool valid() const {
        return width > 0 && height > 0 &&
               rgba.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

}  // namespace engine
