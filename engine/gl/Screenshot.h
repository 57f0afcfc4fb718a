#pragma once
// Inside of engine_gl: reads the frame just drawn back from the current framebuffer and
// writes it as a PNG (top row first, opaque).

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Screenshot {
public:
    // Returns an empty string on success, else what failed.
    static std::string write(const std::string& path, int width, int height);
    // Writes rgba (width x height, top row first) as a PNG file, checking every write; a file
    // cut short by a full disk is removed. Returns what failed, or an empty string.
    static std::string writePng(const std::string& path, int width, int height,
                                const std::vector<std::uint8_t>& rgba);
};

}  // namespace engine
