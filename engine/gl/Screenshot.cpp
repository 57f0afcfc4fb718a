#include "engine/gl/Screenshot.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <stb_image_write.h>

#include "engine/gl/Gl.h"

namespace engine {

std::string Screenshot::write(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return "screenshot: the window has no pixels";
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        return "screenshot: reading the frame back failed (GL error " + std::to_string(error) + ")";
    // GL's rows run bottom-up; PNG's top-down.
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), static_cast<int>(rowBytes)))
        return "screenshot: cannot write '" + path + "'";
    return {};
}

}  // namespace engine
