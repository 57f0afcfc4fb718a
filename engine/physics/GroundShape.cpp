/*
 * Finds the triangles of a ground mesh that meet a box and feeds them to Bullet. Candidates come
 * from cell arithmetic when the mesh has a grid layout, else from the TriangleGrid; both kinds
 * then pass the same bounds test. processAllTriangles() brings Bullet's box into mesh space,
 * queries, and scales the corners back. Queries share the one found_ list, so a second query on
 * the same shape, from another thread or from inside a callback, would change the list under the
 * first.
 */
#include "engine/physics/GroundShape.h"

#include <algorithm>
#include <cmath>

#include <LinearMath/btAabbUtil2.h>

#include "engine/geometry/Mesh.h"
#include "engine/physics/TriangleGrid.h"

namespace engine {

GridCells GridCells::of(const Mesh& mesh) {
    GridCells cells;
    const auto& layout = mesh.gridLayout();
    // The negated tests also turn away NaN sizes, and a zero size never reaches the divisions
    // below.
    if (!layout || layout->columns < 1 || layout->rows < 1 || !(layout->size.x > 0.0f) ||
        !(layout->size.y > 0.0f))
        return cells;
    cells.origin = layout->origin;
    // Cells per unit of length: 10 columns over a width of 5 give 2, so a point 1.2 from the
    // origin is at 2.4, in column 2.
    cells.inverseCell = glm::vec2(static_cast<float>(layout->columns) / layout->size.x,
                                  static_cast<float>(layout->rows) / layout->size.y);
    cells.columns = layout->columns;
    cells.rows = layout->rows;
    return cells;
}

// The cells are worked out once, here; a layout the mesh gets later does not reach them.
GroundShape::GroundShape(const Mesh& mesh, const TriangleGrid& grid)
    : mesh_(mesh), grid_(grid), cells_(GridCells::of(mesh)) {
    // A concave type that no Bullet code takes for a shape class of its own (the custom
    // concave type is the signed-distance one's, and the mesh types are cast to their classes),
    // so every concave-against-convex test reaches processAllTriangles.
    m_shapeType = FAST_CONCAVE_MESH_PROXYTYPE;
}

const std::vector<std::uint32_t>& GroundShape::trianglesIn(const glm::vec3& lo,
                                                           const glm::vec3& hi) const {
    found_.clear();
    const std::vector<glm::vec3>& v = mesh_.vertices();
    const std::vector<std::int32_t>& t = mesh_.triangles();
    if (!cells_.empty()) {
        int c0, c1, r0, r1;
        // The slack brings in the neighbour when a box side lies on a cell border: a low side at
        // exactly 3 becomes 2.999 and starts at column 2.
        if (!cells_.range(lo, hi, 1e-3f, c0, c1, r0, r1)) return found_;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                // With 10 columns, cell (3, 2) gives 2 * (2 * 10 + 3) = 46, so triangles 46 and
                // 47. Going row by row keeps the list ascending without a sort.
                const auto first = 2u * static_cast<std::uint32_t>(r * cells_.columns + c);
                found_.push_back(first);
                found_.push_back(first + 1);
            }
    } else {
        grid_.forEachInBox(glm::vec2(lo), glm::vec2(hi),
                           [&](std::uint32_t triangle) { found_.push_back(triangle); });
        // unique drops only equal neighbours, so the sort must come first; it also gives the
        // ascending order callers are promised.
        std::sort(found_.begin(), found_.end());
        found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    }
    // Only triangles whose own bounds meet the box, as a tree's leaves would be tested.
    std::erase_if(found_, [&](std::uint32_t triangle) {
        const glm::vec3& a = v[static_cast<std::size_t>(t[3 * triangle])];
        const glm::vec3& b = v[static_cast<std::size_t>(t[3 * triangle + 1])];
        const glm::vec3& c = v[static_cast<std::size_t>(t[3 * triangle + 2])];
        const glm::vec3 mn = glm::min(glm::min(a, b), c), mx = glm::max(glm::max(a, b), c);
        // Strict comparisons, so a triangle that just touches the box stays. This is also the
        // first test of z, as both lookups go by x and y.
        return mx.x < lo.x || mn.x > hi.x || mx.y < lo.y || mn.y > hi.y || mx.z < lo.z ||
               mn.z > hi.z;
    });
    return found_;
}

void GroundShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                      const btVector3& aabbMax) const {
    // The box comes in the scaled space Bullet sees; the mesh is unscaled.
    const glm::vec3 s(scaling_.x(), scaling_.y(), scaling_.z());
    // Each scale factor must be non-zero. A negative one swaps the ends: 2..5 at scale -1 becomes
    // -2..-5, which the min and max below put back in order.
    const glm::vec3 a = glm::vec3(aabbMin.x(), aabbMin.y(), aabbMin.z()) / s;
    const glm::vec3 b = glm::vec3(aabbMax.x(), aabbMax.y(), aabbMax.z()) / s;
    trianglesIn(glm::min(a, b), glm::max(a, b));
    const std::vector<glm::vec3>& v = mesh_.vertices();
    const std::vector<std::int32_t>& t = mesh_.triangles();
    btVector3 corners[3];
    for (std::uint32_t triangle : found_) {
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 p = v[static_cast<std::size_t>(t[3 * triangle + k])] * s;
            corners[k].setValue(p.x, p.y, p.z);
        }
        // Passing the mesh's own triangle number lets the callback trace a hit back to its
        // triangle.
        callback->processTriangle(corners, 0, static_cast<int>(triangle));
    }
}

void GroundShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    const glm::vec3 s(scaling_.x(), scaling_.y(), scaling_.z());
    const glm::vec3 a = mesh_.boundsMin() * s, b = mesh_.boundsMax() * s;
    // A negative scale turns the bounds round, so they are ordered again before Bullet widens them
    // by the margin and transforms them.
    const glm::vec3 lo = glm::min(a, b), hi = glm::max(a, b);
    btTransformAabb(btVector3(lo.x, lo.y, lo.z), btVector3(hi.x, hi.y, hi.z), getMargin(), t,
                    aabbMin, aabbMax);
}

}  // namespace engine
