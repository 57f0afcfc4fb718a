#pragma once
// Inside engine/physics, not for game code. The ground's shape as Bullet sees it: a concave
// shape that lists the triangles in a box from the structures the ground's rays already keep
// (the mesh's own grid layout when it has one, else its TriangleGrid), so the ground needs no
// tree of its own and nothing is built when a body first comes near it.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <glm/glm.hpp>

namespace engine {

class Mesh;
class TriangleGrid;

// The cells of a mesh made by Mesh::grid whose geometry is unchanged: cell (c, r) holds
// triangles 2 (r * columns + c) and the one after it.
struct GridCells {
    glm::vec2 origin{0.0f};
    glm::vec2 inverseCell{0.0f};
    int columns = 0, rows = 0;

    // From the mesh's layout; empty (columns 0) when it has none.
    static GridCells of(const Mesh& mesh);
    bool empty() const { return columns == 0; }
    // The cells a box in the mesh's xy plane may touch, each side widened by `slack` of a
    // cell; false when it misses them all. Inline: every ground ray along z asks it.
    bool range(glm::vec2 lo, glm::vec2 hi, float slack, int& c0, int& c1, int& r0, int& r1) const {
        const float u0 = (lo.x - origin.x) * inverseCell.x - slack;
        const float u1 = (hi.x - origin.x) * inverseCell.x + slack;
        const float v0 = (lo.y - origin.y) * inverseCell.y - slack;
        const float v1 = (hi.y - origin.y) * inverseCell.y + slack;
        // Written so that a NaN misses.
        if (!(u1 >= 0.0f && u0 <= static_cast<float>(columns) && v1 >= 0.0f &&
              v0 <= static_cast<float>(rows)))
            return false;
        // In range now, so the conversions cannot overflow.
        c0 = u0 > 0.0f ? std::min(static_cast<int>(u0), columns - 1) : 0;
        c1 = std::min(static_cast<int>(u1), columns - 1);
        r0 = v0 > 0.0f ? std::min(static_cast<int>(v0), rows - 1) : 0;
        r1 = std::min(static_cast<int>(v1), rows - 1);
        return true;
    }
};

class GroundShape : public btConcaveShape {
public:
    // Both outlive the shape (the collider entry owns them).
    GroundShape(const Mesh& mesh, const TriangleGrid& grid);

    // Every triangle whose bounds meet the box (in the mesh's own, unscaled space), ascending.
    // The list is reused by the next query.
    const std::vector<std::uint32_t>& trianglesIn(const glm::vec3& lo, const glm::vec3& hi) const;

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    void setLocalScaling(const btVector3& scaling) override { scaling_ = scaling; }
    const btVector3& getLocalScaling() const override { return scaling_; }
    void calculateLocalInertia(btScalar, btVector3& inertia) const override {
        inertia.setValue(0, 0, 0);
    }
    const char* getName() const override { return "Ground"; }

private:
    const Mesh& mesh_;
    const TriangleGrid& grid_;
    GridCells cells_;
    btVector3 scaling_{1, 1, 1};
    mutable std::vector<std::uint32_t> found_;  // reused between queries
};

}  // namespace engine
