#include "engine/gl/MeshCopies.h"

#include <algorithm>

#include "engine/geometry/Mesh.h"
#include "engine/gl/MeshBuffers.h"

namespace engine {

bool MeshCopies::suits(const Mesh& mesh, std::size_t copies) {
    return copies > 1 && mesh.vertexCount() <= kMaxVertices;
}

MeshCopies::~MeshCopies() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    const GLuint buffers[] = {positions_, colorBuffer_, matrices_, indices_};
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
}

std::size_t MeshCopies::bytes() const {
    const std::size_t perVertex = sizeof(glm::vec3) + sizeof(Color32) + sizeof(glm::mat4);
    return capacity_ * (vertices_.size() * perVertex + triangles_.size() * sizeof(std::uint32_t));
}

GLsizei MeshCopies::prepare(const Mesh& mesh, const glm::mat4* models, std::size_t count,
                            std::size_t& bytes) {
    const std::size_t vertices = mesh.vertexCount();
    // Vertices without a colour (a shorter array) draw white, as MeshBuffers sends them.
    const auto& colors = mesh.colors();
    const bool sameColors =
        colors_.size() == vertices &&
        std::equal(colors.begin(), colors.begin() + std::min(vertices, colors.size()),
                   colors_.begin()) &&
        std::all_of(colors_.begin() + std::min(vertices, colors.size()), colors_.end(),
                    [](Color32 c) {
                        return c == Color32{255, 255, 255, 255};
                    });
    if (count > capacity_ || !sameColors || vertices_ != mesh.vertices() ||
        triangles_ != mesh.triangles())
        rebuild(mesh, count, bytes);
    glBindVertexArray(vao_);
    // Only the copies from the first whose matrix differs: a path that grows, or ore that
    // does not move, sends little or nothing.
    std::size_t first = 0;
    const std::size_t kept = std::min(count, models_.size());
    while (first < kept && models_[first] == models[first]) ++first;
    if (first < count) {
        models_.assign(models, models + count);
        perVertex_.clear();
        for (std::size_t copy = first; copy < count; ++copy)
            perVertex_.insert(perVertex_.end(), vertices, models[copy]);
        glBindBuffer(GL_ARRAY_BUFFER, matrices_);
        glBufferSubData(
            GL_ARRAY_BUFFER, static_cast<GLintptr>(first * vertices * sizeof(glm::mat4)),
            static_cast<GLsizeiptr>(perVertex_.size() * sizeof(glm::mat4)), perVertex_.data());
        bytes += perVertex_.size() * sizeof(glm::mat4);
    } else {
        models_.resize(count);
    }
    return static_cast<GLsizei>(count * triangles_.size());
}

void MeshCopies::rebuild(const Mesh& mesh, std::size_t count, std::size_t& bytes) {
    vertices_ = mesh.vertices();
    triangles_ = mesh.triangles();
    const std::size_t vertices = vertices_.size();
    colors_.assign(vertices, Color32{255, 255, 255, 255});
    std::copy_n(mesh.colors().begin(), std::min(vertices, mesh.colors().size()), colors_.begin());
    // Room for twice as many copies, so that a growing path is not rebuilt every frame; a
    // rebuild for a changed mesh keeps the room it had.
    if (count > capacity_) capacity_ = count * 2;
    models_.clear();

    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &positions_);
        glGenBuffers(1, &colorBuffer_);
        glGenBuffers(1, &matrices_);
        glGenBuffers(1, &indices_);
    }
    std::vector<glm::vec3> positions;
    std::vector<Color32> colors;
    std::vector<std::uint32_t> indices;
    positions.reserve(capacity_ * vertices);
    colors.reserve(capacity_ * vertices);
    indices.reserve(capacity_ * triangles_.size());
    for (std::size_t copy = 0; copy < capacity_; ++copy) {
        positions.insert(positions.end(), vertices_.begin(), vertices_.end());
        colors.insert(colors.end(), colors_.begin(), colors_.end());
        const auto base = static_cast<std::uint32_t>(copy * vertices);
        for (std::int32_t i : triangles_) indices.push_back(base + static_cast<std::uint32_t>(i));
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, positions_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(glm::vec3)),
                 positions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, colorBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colors.size() * sizeof(Color32)),
                 colors.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Color32), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, matrices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * vertices * sizeof(glm::mat4)),
                 nullptr, GL_DYNAMIC_DRAW);
    for (GLuint column = 0; column < 4; ++column) {
        const GLuint at = MeshBuffers::kInstanceAttribute + column;
        glEnableVertexAttribArray(at);
        glVertexAttribPointer(at, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<const void*>(column * sizeof(glm::vec4)));
        glVertexAttribDivisor(at, 0);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    bytes += positions.size() * sizeof(glm::vec3) + colors.size() * sizeof(Color32) +
             indices.size() * sizeof(std::uint32_t);
}

}  // namespace engine
