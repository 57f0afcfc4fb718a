#pragma once
// Inside engine/physics, not for game code. A uniform grid over a mesh's triangles in the
// mesh's own xy plane: the triangles a ray along the mesh's z axis may cross, found in one cell
// lookup instead of a tree walk. Built once per mesh geometry; ground sections are flat grids
// seen from the front, so a cell holds a handful of triangles.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class TriangleGrid {
public:
    // Over the mesh's vertices and triangle list (three indices a triangle, every index valid).
    void build(const std::vector<glm::vec3>& vertices, const std::vector<std::int32_t>& triangles);
    bool empty() const { return items_.empty(); }

    // Calls f(triangleIndex) for every triangle whose bounds, widened a little for the ray
    // test's edge tolerance, contain (x, y); in ascending triangle order.
    template <class F>
    void forEachCandidate(float x, float y, F&& f) const {
        if (!(x >= min_.x && x <= max_.x && y >= min_.y && y <= max_.y)) return;
        const int c = std::min(columns_ - 1, static_cast<int>((x - min_.x) * inverseCell_.x));
        const int r = std::min(rows_ - 1, static_cast<int>((y - min_.y) * inverseCell_.y));
        const auto cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
                          static_cast<std::size_t>(c);
        for (std::uint32_t i = starts_[cell], end = starts_[cell + 1]; i < end; ++i) f(items_[i]);
    }

    // How far outside its own bounds a triangle is still listed, for a triangle of that extent
    // at coordinates of that size.
    static float padding(float extent, float coordinate);

    std::size_t memoryBytes() const {
        return starts_.capacity() * sizeof(std::uint32_t) +
               items_.capacity() * sizeof(std::uint32_t);
    }

private:
    glm::vec2 min_{1.0f}, max_{-1.0f};  // empty: nothing is inside
    glm::vec2 inverseCell_{0.0f};
    int columns_ = 1, rows_ = 1;
    std::vector<std::uint32_t> starts_;  // columns_ * rows_ + 1 offsets into items_
    std::vector<std::uint32_t> items_;   // triangle indices, cell by cell
};

}  // namespace engine
