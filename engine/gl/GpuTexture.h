#pragma once
// Inside of engine_gl: textures. A repeating texture painted once on the GPU by a fragment body
// (a look's BakedTexture), so a look's program only samples it; and the upload of an RGBA
// picture (fonts, sprites, colour maps).

#include <string>

#include "engine/gl/Gl.h"

namespace engine {

class GpuTexture {
public:
    GpuTexture() = default;
    ~GpuTexture() { release(); }
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    // Runs the fragment body over a size x size texture (mipmapped, repeating). Returns an
    // empty string on success, else what failed.
    std::string bake(const std::string& name, int size, const std::string& fragmentBody,
                     GLuint fullScreenVao);
    void release();
    GLuint id() const { return texture_; }

private:
    GLuint texture_ = 0;
};

// Uploads width x height RGBA8 pixels (rows tightly packed) into `texture`, creating it when it
// is 0, filtered linearly and clamped at the edges; with `mipmaps` also builds its mipmaps.
void uploadRgbaTexture(GLuint& texture, int width, int height, const void* pixels,
                       bool mipmaps = false);

}  // namespace engine
