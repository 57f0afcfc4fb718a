#pragma once
// Inside of engine_sdl: one seamless tile of earth detail (colour in rgb, a noise in alpha),
// baked once on the GPU when the renderer starts, so the ground program only samples it.

#include <string>

#include "engine/sdl/Gl.h"

namespace engine {

class EarthTexture {
public:
    // World units one tile covers.
    static constexpr float kTileUnits = 12.0f;

    std::string bake(GLuint fullScreenVao);
    void release();
    GLuint id() const { return texture_; }

private:
    GLuint texture_ = 0;
};

}  // namespace engine
