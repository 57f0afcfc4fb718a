#pragma once
// Inside of engine_gl: copies of one small mesh (ore of a kind, the points of a path) drawn as
// one mesh, each copy's vertices carrying its object's matrix. The vertex stage computes what
// an instanced draw computes, but a software renderer's instanced draw runs its whole vertex
// pipeline once per instance, which costs far more than a dozen vertices each. The buffers are
// kept between frames: only the matrices of copies that moved (or were added) are sent again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/geometry/Color32.h"
#include "engine/gl/Gl.h"

namespace engine {

class Mesh;

class MeshCopies {
public:
    // Meshes of at most this many vertices are repeated; larger ones are drawn instanced.
    static constexpr std::size_t kMaxVertices = 256;
    static bool suits(const Mesh& mesh, std::size_t copies);

    MeshCopies() = default;
    ~MeshCopies();
    MeshCopies(const MeshCopies&) = delete;
    MeshCopies& operator=(const MeshCopies&) = delete;

    // Brings the buffers up to date with the mesh and the copies' matrices (in draw order)
    // and leaves the vertex array bound. Returns the indices to draw; `bytes` grows by what
    // was sent.
    GLsizei prepare(const Mesh& mesh, const glm::mat4* models, std::size_t count,
                    std::size_t& bytes);
    // Copies the buffers have room for; the matrices they hold.
    std::size_t capacity() const { return capacity_; }
    // What the buffers hold, in bytes.
    std::size_t bytes() const;
    const std::vector<glm::mat4>& models() const { return models_; }

    std::uint64_t usedFrame = 0;

private:
    void rebuild(const Mesh& mesh, std::size_t count, std::size_t& bytes);

    GLuint vao_ = 0, positions_ = 0, colorBuffer_ = 0, matrices_ = 0, indices_ = 0;
    // What the buffers were built from.
    std::vector<glm::vec3> vertices_;
    std::vector<std::int32_t> triangles_;
    std::vector<Color32> colors_;
    std::size_t capacity_ = 0;
    std::vector<glm::mat4> models_;     // one per copy sent
    std::vector<glm::mat4> perVertex_;  // scratch: the matrices repeated for every vertex
};

}  // namespace engine
