#pragma once
// Inside of engine_gl: copies of one small mesh (ore of a kind, the points of a path) drawn as
// one mesh, each copy's vertices carrying its object's matrix. The vertex stage computes what
// an instanced draw computes, but a software renderer's instanced draw runs its whole vertex
// pipeline once per instance, which costs far more than a dozen vertices each. The buffers are
// kept between frames: only the matrices of copies that moved (or were added) are sent again.
//
// Copies made for polygons (the plain look's) of a flat convex mesh of one colour, whose
// triangles cover its outline once (a disc, a square), are drawn as its bounding rectangle,
// two triangles, the pixels outside the outline discarded by the program (its edges are
// given as uniforms): a software renderer sets up every triangle on the CPU, and a dozen a
// copy cost more than the pixels. The pixels drawn are the ones the triangles cover.

#include <cstddef>
#include <cstdint>
#include <optional>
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

    // A flat convex outline: its edges as (outward normal x, y; distance from the origin), in
    // the mesh's space, counter-clockwise; its bounds; the plane's z; the one colour.
    static constexpr std::size_t kMaxEdges = 16;
    struct Polygon {
        std::vector<glm::vec3> edges;
        glm::vec2 min{0.0f}, max{0.0f};
        float z = 0.0f;
        Color32 color;
    };
    // The mesh's outline, when it is flat, convex, of at most kMaxEdges edges, one colour, and
    // covered once by its triangles; else none.
    static std::optional<Polygon> polygonOf(const Mesh& mesh);

    // `polygons`: draw a mesh that has an outline as its rectangle (see above).
    explicit MeshCopies(bool polygons = false) : polygons_(polygons) {}
    ~MeshCopies();
    MeshCopies(const MeshCopies&) = delete;
    MeshCopies& operator=(const MeshCopies&) = delete;

    // Brings the buffers up to date with the mesh and the copies' matrices (in draw order)
    // and leaves the vertex array bound. Returns the indices to draw; `bytes` grows by what
    // was sent.
    GLsizei prepare(const Mesh& mesh, const glm::mat4* models, std::size_t count,
                    std::size_t& bytes);
    // The outline the copies are drawn with (their program discards the pixels outside it);
    // null when they are drawn as the mesh's triangles.
    const Polygon* polygon() const { return polygon_ ? &*polygon_ : nullptr; }
    // Copies the buffers have room for; the matrices they hold.
    std::size_t capacity() const { return capacity_; }
    // What the buffers hold, in bytes.
    std::size_t bytes() const;
    const std::vector<glm::mat4>& models() const { return models_; }

    std::uint64_t usedFrame = 0;

private:
    void rebuild(const Mesh& mesh, std::size_t count, std::size_t& bytes);

    bool polygons_ = false;
    std::optional<Polygon> polygon_;
    // What one copy is drawn as: the mesh's vertices and triangles, or its outline's rectangle.
    std::vector<glm::vec3> drawnVertices_;
    std::vector<std::int32_t> drawnTriangles_;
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
