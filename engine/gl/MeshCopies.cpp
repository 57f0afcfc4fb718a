#include "engine/gl/MeshCopies.h"

#include <algorithm>
#include <cmath>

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
    return capacity_ *
           (drawnVertices_.size() * perVertex + drawnTriangles_.size() * sizeof(std::uint32_t));
}

std::optional<MeshCopies::Polygon> MeshCopies::polygonOf(const Mesh& mesh) {
    const auto& vertices = mesh.vertices();
    const auto& triangles = mesh.triangles();
    if (vertices.size() < 3 || triangles.size() < 3 || triangles.size() % 3 != 0)
        return std::nullopt;
    Polygon polygon;
    polygon.z = vertices.front().z;
    // Vertices without a colour draw white, as elsewhere.
    const auto colorOf = [&](std::size_t v) {
        return v < mesh.colors().size() ? mesh.colors()[v] : Color32{255, 255, 255, 255};
    };
    polygon.color = colorOf(0);
    polygon.min = polygon.max = glm::vec2(vertices.front());
    for (std::size_t v = 0; v < vertices.size(); ++v) {
        if (vertices[v].z != polygon.z || !(colorOf(v) == polygon.color)) return std::nullopt;
        polygon.min = glm::min(polygon.min, glm::vec2(vertices[v]));
        polygon.max = glm::max(polygon.max, glm::vec2(vertices[v]));
    }
    // The convex hull, counter-clockwise (monotone chain).
    std::vector<glm::vec2> points;
    points.reserve(vertices.size());
    for (const glm::vec3& v : vertices) points.emplace_back(v);
    std::sort(points.begin(), points.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return std::nullopt;
    const auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<glm::vec2> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    if (hull.size() < 3 || hull.size() > kMaxEdges) return std::nullopt;
    // Covered once: the triangles' areas add up to the outline's (every triangle lies inside it).
    float outline = 0.0f, covered = 0.0f;
    for (std::size_t i = 0; i < hull.size(); ++i)
        outline += cross(glm::vec2(0.0f), hull[i], hull[(i + 1) % hull.size()]) * 0.5f;
    for (std::size_t t = 0; t < triangles.size(); t += 3) {
        const auto at = [&](std::size_t i) -> std::optional<glm::vec2> {
            const std::int32_t v = triangles[t + i];
            if (v < 0 || static_cast<std::size_t>(v) >= vertices.size()) return std::nullopt;
            return glm::vec2(vertices[static_cast<std::size_t>(v)]);
        };
        const auto a = at(0), b = at(1), c = at(2);
        if (!a || !b || !c) return std::nullopt;
        covered += std::abs(cross(*a, *b, *c)) * 0.5f;
    }
    if (outline <= 0.0f || std::abs(covered - outline) > outline * 1e-4f) return std::nullopt;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const glm::vec2 a = hull[i], b = hull[(i + 1) % hull.size()];
        const glm::vec2 n = glm::normalize(glm::vec2(b.y - a.y, a.x - b.x));
        polygon.edges.emplace_back(n, glm::dot(n, a));
    }
    return polygon;
}

GLsizei MeshCopies::prepare(const Mesh& mesh, const glm::mat4* models, std::size_t count,
                            std::size_t& bytes) {
    const std::size_t meshVertices = mesh.vertexCount();
    // Vertices without a colour (a shorter array) draw white, as MeshBuffers sends them.
    const auto& colors = mesh.colors();
    const bool sameColors =
        colors_.size() == meshVertices &&
        std::equal(colors.begin(), colors.begin() + std::min(meshVertices, colors.size()),
                   colors_.begin()) &&
        std::all_of(colors_.begin() + std::min(meshVertices, colors.size()), colors_.end(),
                    [](Color32 c) {
                        return c == Color32{255, 255, 255, 255};
                    });
    if (count > capacity_ || !sameColors || vertices_ != mesh.vertices() ||
        triangles_ != mesh.triangles())
        rebuild(mesh, count, bytes);
    const std::size_t vertices = drawnVertices_.size();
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
    return static_cast<GLsizei>(count * drawnTriangles_.size());
}

void MeshCopies::rebuild(const Mesh& mesh, std::size_t count, std::size_t& bytes) {
    vertices_ = mesh.vertices();
    triangles_ = mesh.triangles();
    colors_.assign(vertices_.size(), Color32{255, 255, 255, 255});
    std::copy_n(mesh.colors().begin(), std::min(vertices_.size(), mesh.colors().size()),
                colors_.begin());
    polygon_ = polygons_ ? polygonOf(mesh) : std::nullopt;
    std::vector<Color32> drawnColors = colors_;
    if (polygon_) {
        const glm::vec2 a = polygon_->min, b = polygon_->max;
        const float z = polygon_->z;
        drawnVertices_ = {{a.x, a.y, z}, {b.x, a.y, z}, {a.x, b.y, z}, {b.x, b.y, z}};
        drawnTriangles_ = {0, 1, 2, 2, 1, 3};
        drawnColors.assign(4, polygon_->color);
    } else {
        drawnVertices_ = vertices_;
        drawnTriangles_ = triangles_;
    }
    const std::size_t vertices = drawnVertices_.size();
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
    indices.reserve(capacity_ * drawnTriangles_.size());
    for (std::size_t copy = 0; copy < capacity_; ++copy) {
        positions.insert(positions.end(), drawnVertices_.begin(), drawnVertices_.end());
        colors.insert(colors.end(), drawnColors.begin(), drawnColors.end());
        const auto base = static_cast<std::uint32_t>(copy * vertices);
        for (std::int32_t i : drawnTriangles_)
            indices.push_back(base + static_cast<std::uint32_t>(i));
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
