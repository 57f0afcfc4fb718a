#pragma once
// Inside of engine_gl: reads the frame just drawn back from the current framebuffer and
// writes it as a PNG (top row first, opaque).

#include <string>

namespace engine {

class Screenshot {
public:
    // Returns an empty string on success, else what failed.
    static std::string write(const std::string& path, int width, int height);
};

}  // namespace engine
