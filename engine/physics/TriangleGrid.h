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
    // test's edge tolerance, contain (x, y) (and maybe a few more); in ascending triangle order.
    template <class F>
    void forEachCandidate(float x, float y, F&& f) const {
        if (!(x >= min_.x && x <= max_.x && y >= min_.y && y <= max_.y)) return;
        const float u = (x - min_.x) * inverseCell_.x, v = (y - min_.y) * inverseCell_.y;
        const int c = std::min(columns_ - 1, static_cast<int>(u));
        const int r = std::min(rows_ - 1, static_cast<int>(v));
        const auto cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
                          static_cast<std::size_t>(c);
        // The point within its cell in 1/255ths, against each entry's bounds in the same units:
        // most candidates are ruled out without reading the mesh.
        const float qx = (u - static_cast<float>(c)) * 255.0f;
        const float qy = (v - static_cast<float>(r)) * 255.0f;
        for (std::uint32_t i = starts_[cell], end = starts_[cell + 1]; i < end; ++i) {
            const Item& item = items_[i];
            if (qx + 0.5f < item.x0 || qx - 0.5f > item.x1 || qy + 0.5f < item.y0 ||
                qy - 0.5f > item.y1)
                continue;
            f(item.triangle);
        }
    }

    // Calls f(triangleIndex) for the triangles listed in every cell the box (in the mesh's xy
    // plane) touches: a triangle in several such cells is named once for each.
    template <class F>
    void forEachInBox(glm::vec2 lo, glm::vec2 hi, F&& f) const {
        if (empty() || hi.x < min_.x || lo.x > max_.x || hi.y < min_.y || lo.y > max_.y) return;
        auto column = [&](float x) {
            return std::clamp(static_cast<int>((x - min_.x) * inverseCell_.x), 0, columns_ - 1);
        };
        auto row = [&](float y) {
            return std::clamp(static_cast<int>((y - min_.y) * inverseCell_.y), 0, rows_ - 1);
        };
        const int c0 = column(std::max(lo.x, min_.x)), c1 = column(std::min(hi.x, max_.x));
        const int r0 = row(std::max(lo.y, min_.y)), r1 = row(std::min(hi.y, max_.y));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const auto cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
                                  static_cast<std::size_t>(c);
                for (std::uint32_t i = starts_[cell], end = starts_[cell + 1]; i < end; ++i)
                    f(items_[i].triangle);
            }
    }

    // How far outside its own bounds a triangle is still listed, for a triangle of that extent
    // at coordinates of that size.
    static float padding(float extent, float coordinate);

    std::size_t memoryBytes() const {
        return starts_.capacity() * sizeof(std::uint32_t) + items_.capacity() * sizeof(Item);
    }

private:
    glm::vec2 min_{1.0f}, max_{-1.0f};  // empty: nothing is inside
    glm::vec2 inverseCell_{0.0f};
    int columns_ = 1, rows_ = 1;
    std::vector<std::uint32_t> starts_;  // columns_ * rows_ + 1 offsets into items_
    // A triangle listed in a cell, with its padded bounds within the cell (0 to 255 across).
    struct Item {
        std::uint32_t triangle;
        std::uint8_t x0, x1, y0, y1;
    };
    std::vector<Item> items_;  // cell by cell
};

}  // namespace engine
