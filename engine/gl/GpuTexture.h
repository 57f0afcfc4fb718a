#pragma once
// Inside of engine_gl: textures. A repeating texture painted once on the GPU by a fragment body
// (a look's BakedTexture), so a look's program only samples it; and the upload of an RGBA
// picture (fonts, sprites, colour maps). Mipmaps are made on the CPU (a mean of 2 x 2 texels a
// level): a software GPU spends more on glGenerateMipmap for one 1024 x 1024 texture than a
// whole frame takes.
//
// A baked texture can be kept in a cache file: the next start reads it instead of baking. The
// file names what made it (the fragment body, the size, the GL renderer and version); one
// that does not match, or is cut short, is baked again and written anew.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gl/Gl.h"

namespace engine {

class GpuTexture {
public:
    GpuTexture() = default;
    ~GpuTexture() { release(); }
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    // Runs the fragment body over a size x size texture (mipmapped, repeating), or reads it
    // from `cacheFile` when that holds this very texture (empty: no cache). Returns an empty
    // string on success, else what failed; `note` says why a cache file could not be written.
    std::string bake(const std::string& name, int size, const std::string& fragmentBody,
                     GLuint fullScreenVao, const std::string& cacheFile = {},
                     std::string* note = nullptr);
    void release();
    GLuint id() const { return texture_; }
    // Whether the last bake() was read from its cache file.
    bool fromCache() const { return fromCache_; }

private:
    GLuint texture_ = 0;
    bool fromCache_ = false;
};

// Uploads width x height RGBA8 pixels (rows tightly packed) into `texture`, creating it when it
// is 0, filtered linearly and clamped at the edges; with `mipmaps` also builds its mipmaps.
void uploadRgbaTexture(GLuint& texture, int width, int height, const void* pixels,
                       bool mipmaps = false);

// Uploads width x height bytes of coverage (a font's glyphs) into `texture` as one red channel,
// a quarter of the RGBA texels, creating it when it is 0; no mipmaps.
void uploadCoverageTexture(GLuint& texture, int width, int height, const void* coverage);

// The next mip level of width x height RGBA8 pixels: each texel the mean of the 2 x 2 below it,
// rounded across and then down (the last row or column repeated where a size is odd); the size
// halves, at least 1.
std::vector<std::uint8_t> halvedRgba(const std::uint8_t* pixels, int width, int height);

}  // namespace engine
