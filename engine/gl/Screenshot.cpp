/*
 * Turns the pixels of the current GL framebuffer into a PNG on disk. write() needs a current GL
 * context: it reads the pixels, flips the rows, makes them opaque and hands the buffer to
 * writePng(). writePng() makes no GL call, so it can take pixels from elsewhere; it touches the
 * disk only once encoding has succeeded. The two share no state, and the first step that fails
 * ends the work with its message.
 */
#include "engine/gl/Screenshot.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <stb_image_write.h>

#include "engine/gl/Gl.h"

namespace engine {

std::string Screenshot::write(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return "screenshot: the window has no pixels";
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
    // Errors left by earlier GL calls stay queued until read; without this loop one of them would
    // be blamed on the read below.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Rows must follow each other without padding, as the rowBytes arithmetic below assumes. The
    // setting stays in the context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR)
        return "screenshot: reading the frame back failed (GL error " + std::to_string(error) + ")";
    // GL's rows run bottom-up; PNG's top-down.
    std::vector<std::uint8_t> row(rowBytes);
    // Of 5 rows, 0 swaps with 4 and 1 with 3; row 2 stays in place.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    // The framebuffer's alpha is whatever drawing left there, and a PNG viewer would show it as
    // transparency.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return writePng(path, width, height, pixels);
}

std::string Screenshot::writePng(const std::string& path, int width, int height,
                                 const std::vector<std::uint8_t>& rgba) {
    // Encoded in memory, then written with every step checked: stb's own file writer reports
    // success for a file the disk had no room for.
    std::vector<std::uint8_t> png;
    const auto append = [](void* to, void* data, int size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(to)->insert(
            static_cast<std::vector<std::uint8_t>*>(to)->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4))
        return "screenshot: cannot encode the picture";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "screenshot: cannot write '" + path + "' (" + std::strerror(errno) + ")";
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // errno is taken now because fclose below may change it.
    int error = written ? 0 : errno;
    // fclose flushes what is still buffered, so a full disk may show only here. An earlier fwrite
    // error keeps precedence.
    if (std::fclose(file) != 0 && written) error = errno;
    if (!written || error != 0) {
        // A cut picture is no picture (a device such as /dev/full stays as it is).
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
        return "screenshot: cannot write '" + path + "' (" + std::strerror(error) + ")";
    }
    return {};
}

}  // namespace engine
