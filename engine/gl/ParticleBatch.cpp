/*
 * Packs the visible particles of all enabled effects into one CPU array, uploads it and draws it
 * with a single instanced call, the vertex shader turning each entry into a quad. Both draw() and
 * warmUp() fill batch_ and hand it to flush(), which does the upload, sets the GL state and issues
 * the call. start() has to succeed before either of them runs, and stop() returns the handles and
 * capacity to zero.
 */
#include "engine/gl/ParticleBatch.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/anim/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gl/Shaders.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {

// The six corners come from gl_VertexID alone: 0 and 3 give (-1, -1), 1 gives (1, -1), 2 and 4
// give (1, 1), 5 gives (-1, 1), which makes two triangles.
const char* kVertex = R"(
layout(location = 0) in vec3 aCenter;
layout(location = 1) in float aSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    int k = gl_VertexID;
    vec2 corner = vec2(float(k == 1 || k == 2 || k == 4) * 2.0 - 1.0,
                       float(k == 2 || k == 4 || k == 5) * 2.0 - 1.0);
    vCorner = corner;
    vColor = aColor;
    vec3 world = aCenter + (uRight * corner.x + uUp * corner.y) * (aSize * 0.5);
    gl_Position = keptPosition(uViewProjection * vec4(world, 1.0));
}
)";

// Quad corners lie at r = 1.41 and are discarded. Alpha is full up to r = 0.55 and fades to zero
// at 1; the centre is mixed 35% towards white.
const char* kFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    if (r > 1.0) discard;
    float body = 1.0 - smoothstep(0.55, 1.0, r);
    float core = 1.0 - smoothstep(0.0, 0.45, r);
    vec3 c = mix(vColor.rgb, vec3(1.0), core * 0.35);
    fragColor = vec4(c, vColor.a * body);
}
)";

}  // namespace

std::string ParticleBatch::start() {
    const std::string vertex = std::string(shaders::kSpareInputs) + kVertex;
    std::string error = shader_.build("particles", vertex.c_str(), kFragment);
    if (!error.empty()) return error;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &instances_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Instance, position)));
    // A divisor of 1 advances the input once per instance, so all six vertices of a quad read the
    // same particle.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Instance, size)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return {};
}

void ParticleBatch::stop() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (instances_) glDeleteBuffers(1, &instances_);
    vao_ = instances_ = 0;
    // A new buffer has no storage, so a capacity kept from the old one would make flush() skip the
    // allocation.
    capacity_ = 0;
    shader_.release();
}

std::size_t ParticleBatch::draw(const std::vector<const ParticleEffect*>& effects,
                                const Camera& camera) {
    batch_.clear();
    for (const ParticleEffect* effect : effects) {
        if (!effect->enabled()) continue;
        for (const Particle& p : effect->particles())
            if (p.size > 0.0f && p.color.a > 0.0f) batch_.push_back({p.position, p.size, p.color});
    }
    if (batch_.empty()) return 0;
    // The camera's own right and up axes span each quad, which keeps it parallel to the view
    // plane.
    const glm::quat rotation = camera.transform().rotation();
    return flush(camera.projection() * camera.view(), rotation * glm::vec3(1.0f, 0.0f, 0.0f),
                 rotation * glm::vec3(0.0f, 1.0f, 0.0f));
}

void ParticleBatch::warmUp() {
    batch_.assign(1, Instance{glm::vec3(0.0f), 1.0f, glm::vec4(1.0f)});
    flush(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    batch_.clear();
}

std::size_t ParticleBatch::flush(const glm::mat4& viewProjection, glm::vec3 right, glm::vec3 up) {
    if (batch_.empty()) return 0;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    const std::size_t bytes = batch_.size() * sizeof(Instance);
    // Capacity counts instances, not bytes: a first batch of 100 reserves 200, and only one above
    // 200 reallocates.
    if (batch_.size() > capacity_) {
        capacity_ = batch_.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Instance)),
                     nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch_.data());

    glUseProgram(shader_.id());
    glUniformMatrix4fv(shader_.uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniform3fv(shader_.uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(shader_.uniform("uUp"), 1, glm::value_ptr(up));
    glEnable(GL_DEPTH_TEST);
    // Overlapping discs would cut each other out if they wrote depth.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Separate alpha factors keep an opaque target opaque: 0.5 over 1 gives 0.5 + 1 * 0.5 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(batch_.size()));
    // Depth writes are restored here, but blending and the depth test stay enabled for whatever
    // draws next.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return bytes;
}

}  // namespace engine
