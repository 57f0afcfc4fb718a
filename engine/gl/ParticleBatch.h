#pragma once
// Inside of engine_gl: the particles of every active effect, drawn as camera-facing soft
// discs (diameter = the particle's size) with one instanced draw call for all of them.
// Alpha-blended over the meshes, tested against but not writing depth.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/gl/Gl.h"
#include "engine/gl/ShaderProgram.h"

namespace engine {

class Camera;
class ParticleEffect;

class ParticleBatch {
public:
    std::string start();
    void stop();

    // Draws the particles of the effects given (those of active objects, in scene order; the
    // disabled ones are skipped). Returns the bytes sent to the GPU.
    std::size_t draw(const std::vector<const ParticleEffect*>& effects, const Camera& camera);
    // Draws one particle over the middle of the view, in the state draw() uses: a program's
    // first draw costs a software renderer its compiling (the caller clips it away).
    void warmUp();

private:
    struct Instance {
        glm::vec3 position;
        float size;
        glm::vec4 color;
    };
    std::size_t flush(const glm::mat4& viewProjection, glm::vec3 right, glm::vec3 up);

    ShaderProgram shader_;
    GLuint vao_ = 0;
    GLuint instances_ = 0;
    std::size_t capacity_ = 0;
    std::vector<Instance> batch_;
};

}  // namespace engine
