// Ray casts: ground rays along a mesh's z axis answered from its triangle grid, the rest by
// Bullet's broadphase.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"

namespace engine {

namespace {

constexpr float kMaxRayLength = 1.0e6f;

// How far into a neighbouring grid cell (in cells) a ray along z may be and still have its
// triangles tested: well past the triangle test's tolerance (1e-4 of a triangle's height) and
// the rounding of the cell arithmetic.
constexpr float kCellSlack = 0.01f;
// A cell's two triangles meet on its diagonal, where u + v = 1 in the cell's own fractions. A
// ray along z farther than this from it (in those fractions) can pass the test of only the
// triangle on its side, so the other is not tried; closer, both are, in their order.
constexpr float kDiagonalSlack = 0.02f;

// One triangle against the segment from -> to, in the mesh's own space: the test Bullet's mesh
// ray runs on every triangle it visits, in the same floating-point steps, so the two paths
// agree on the fraction and the normal. A hit closer than hitFraction updates it.
bool rayTriangle(const btVector3& from, const btVector3& to, const btVector3& vert0,
                 const btVector3& vert1, const btVector3& vert2, btScalar& hitFraction,
                 btVector3& normal) {
    const btVector3 v10 = vert1 - vert0;
    const btVector3 v20 = vert2 - vert0;
    btVector3 triangleNormal = v10.cross(v20);
    const btScalar dist = vert0.dot(triangleNormal);
    btScalar distA = triangleNormal.dot(from);
    distA -= dist;
    btScalar distB = triangleNormal.dot(to);
    distB -= dist;
    if (!(distA * distB < btScalar(0.0))) return false;  // both ends on one side
    const btScalar projLength = distA - distB;
    const btScalar distance = distA / projLength;
    if (!(distance < hitFraction)) return false;
    btScalar edgeTolerance = triangleNormal.length2();
    edgeTolerance *= btScalar(-0.0001);
    btVector3 point;
    point.setInterpolate3(from, to, distance);
    const btVector3 v0p = vert0 - point;
    const btVector3 v1p = vert1 - point;
    const btVector3 cp0 = v0p.cross(v1p);
    if (!(cp0.dot(triangleNormal) >= edgeTolerance)) return false;
    const btVector3 v2p = vert2 - point;
    const btVector3 cp1 = v1p.cross(v2p);
    if (!(cp1.dot(triangleNormal) >= edgeTolerance)) return false;
    const btVector3 cp2 = v2p.cross(v0p);
    if (!(cp2.dot(triangleNormal) >= edgeTolerance)) return false;
    triangleNormal.normalize();
    normal = distA <= btScalar(0.0) ? -triangleNormal : triangleNormal;  // hit from behind
    hitFraction = distance;
    return true;
}

// The same test for a ray along z (from and to share x and y), in plain floats with the same
// operations in the same order as above, so its answers are the same to the bit; what the two
// ends share is worked out once.
[[gnu::always_inline]] inline bool rayTriangleAlongZ(float x, float y, float z0, float z1,
                                                     const glm::vec3& v0, const glm::vec3& v1,
                                                     const glm::vec3& v2, float& hitFraction,
                                                     btVector3& normal) {
    const float ax = v1.x - v0.x, ay = v1.y - v0.y, az = v1.z - v0.z;
    const float bx = v2.x - v0.x, by = v2.y - v0.y, bz = v2.z - v0.z;
    const float nx = ay * bz - az * by;
    const float ny = az * bx - ax * bz;
    const float nz = ax * by - ay * bx;
    const float dist = v0.x * nx + v0.y * ny + v0.z * nz;
    const float across = nx * x + ny * y;
    const float distA = (across + nz * z0) - dist;
    const float distB = (across + nz * z1) - dist;
    if (!(distA * distB < 0.0f)) return false;  // both ends on one side
    const float distance = distA / (distA - distB);
    if (!(distance < hitFraction)) return false;
    const float length2 = nx * nx + ny * ny + nz * nz;
    const float edgeTolerance = length2 * -0.0001f;
    const float s = 1.0f - distance;
    const float px = s * x + distance * x, py = s * y + distance * y, pz = s * z0 + distance * z1;
    const float p0x = v0.x - px, p0y = v0.y - py, p0z = v0.z - pz;
    const float p1x = v1.x - px, p1y = v1.y - py, p1z = v1.z - pz;
    const auto edge = [&](float ux, float uy, float uz, float wx, float wy, float wz) {
        const float cx = uy * wz - uz * wy;
        const float cy = uz * wx - ux * wz;
        const float cz = ux * wy - uy * wx;
        return cx * nx + cy * ny + cz * nz >= edgeTolerance;
    };
    if (!edge(p0x, p0y, p0z, p1x, p1y, p1z)) return false;
    const float p2x = v2.x - px, p2y = v2.y - py, p2z = v2.z - pz;
    if (!edge(p1x, p1y, p1z, p2x, p2y, p2z)) return false;
    if (!edge(p2x, p2y, p2z, p0x, p0y, p0z)) return false;
    const float inverse = 1.0f / std::sqrt(length2);
    const btVector3 unit(nx * inverse, ny * inverse, nz * inverse);
    normal = distA <= 0.0f ? -unit : unit;  // hit from behind
    hitFraction = distance;
    return true;
}

btVector3 btVertex(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

bool acceptsRay(const Collider& c, LayerMask layers, bool hitTriggers) {
    const int layer = c.gameObject().layer();
    return layer >= 0 && layer < 32 && (layers & layerBit(layer)) != 0 &&
           (hitTriggers || !c.isTrigger());
}

// The closest hit on one ground of the segment from -> to (world space) nearer than
// `fraction`: updates fraction, the normal (in the mesh's space) and the triangle.
void groundRay(const PhysicsWorld::ColliderEntry& g, const btVector3& from, const btVector3& to,
               btScalar& fraction, btVector3& normal, int& triangle) {
    // Unrotated, the transform adds its offset (the rotation's zeros change no value).
    btVector3 fromLocal = g.identityBasis ? from + g.toLocal.getOrigin() : g.toLocal * from;
    btVector3 toLocal = g.identityBasis ? to + g.toLocal.getOrigin() : g.toLocal * to;
    if (!g.unitScale) {
        fromLocal = fromLocal / toBt(g.builtScale);
        toLocal = toLocal / toBt(g.builtScale);
    }
    const glm::vec3* vertices = g.mesh->vertices().data();
    const std::int32_t* indices = g.mesh->triangles().data();
    const auto corner = [&](std::uint32_t t, int k) -> const glm::vec3& {
        return vertices[static_cast<std::size_t>(indices[3 * t + static_cast<std::uint32_t>(k)])];
    };
    const float x = fromLocal.x(), y = fromLocal.y();
    if (x != toLocal.x() || y != toLocal.y()) {
        const auto testListed = [&](std::uint32_t t) {
            if (rayTriangle(fromLocal, toLocal, btVertex(corner(t, 0)), btVertex(corner(t, 1)),
                            btVertex(corner(t, 2)), fraction, normal))
                triangle = static_cast<int>(t);
        };
        // Not along the mesh's z axis: every triangle within the ray's bounds, in order.
        const glm::vec3 a = toGlm(fromLocal), b = toGlm(toLocal);
        // Widened past the triangle test's tolerance, as a tree's rounded-out bounds are.
        const glm::vec3 extent = g.mesh->boundsMax() - g.mesh->boundsMin();
        const float pad = 1e-4f * std::max({extent.x, extent.y, extent.z}) + 1e-6f;
        for (std::uint32_t t :
             g.groundShape->trianglesIn(glm::min(a, b) - pad, glm::max(a, b) + pad))
            testListed(t);
        return;
    }
    const float z0 = fromLocal.z(), z1 = toLocal.z();
    const auto test = [&](std::uint32_t t, std::size_t a, std::size_t b, std::size_t c)
        __attribute__((always_inline)) {
        if (rayTriangleAlongZ(x, y, z0, z1, vertices[a], vertices[b], vertices[c], fraction,
                              normal))
            triangle = static_cast<int>(t);
    };
    if (g.cells.empty()) {
        g.grid.forEachCandidate(x, y, [&](std::uint32_t t) {
            if (rayTriangleAlongZ(x, y, z0, z1, corner(t, 0), corner(t, 1), corner(t, 2), fraction,
                                  normal))
                triangle = static_cast<int>(t);
        });
        return;
    }
    // The mesh's own grid: the cell under the ray, and its neighbours when the ray is within
    // the triangle test's tolerance of their edge. A cell (c, r) holds triangles 2n and 2n + 1
    // (n = r * columns + c), the first below its diagonal.
    const GridCells& cells = g.cells;
    int c0, c1, r0, r1;
    if (!cells.range({x, y}, {x, y}, kCellSlack, c0, c1, r0, r1)) return;
    const float u = (x - cells.origin.x) * cells.inverseCell.x;
    const float v = (y - cells.origin.y) * cells.inverseCell.y;
    const auto stride = static_cast<std::size_t>(cells.columns) + 1;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const float side = (u - static_cast<float>(c)) + (v - static_cast<float>(r)) - 1.0f;
            const std::size_t i =
                static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c);
            const auto first = 2u * static_cast<std::uint32_t>(r * cells.columns + c);
            if (side >= kDiagonalSlack || side <= -kDiagonalSlack) {
                // Clear of the diagonal: the one triangle on its side, picked without a branch
                // (which side a ray falls is a coin toss, and a mispredicted jump costs more
                // than the pick).
                const bool upper = side > 0.0f;
                test(first + (upper ? 1u : 0u), upper ? i + 1 : i, i + stride,
                     upper ? i + stride + 1 : i + 1);
                continue;
            }
            if (side < kDiagonalSlack) test(first, i, i + stride, i + 1);
            if (side > -kDiagonalSlack) test(first + 1, i + 1, i + stride, i + stride + 1);
        }
}

}  // namespace

void PhysicsWorld::broadphaseRay(const btVector3& from, const btVector3& to, LayerMask layers,
                                 bool hitTriggers, bool fast, RayHit& best) {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        const PhysicsWorld* world;
        LayerMask layers;
        bool hitTriggers;
        ColliderEntry* hit = nullptr;
        int triangle = -1;

        Callback(const PhysicsWorld* w, const btVector3& from, const btVector3& to, LayerMask l,
                 bool t)
            : ClosestRayResultCallback(from, to), world(w), layers(l), hitTriggers(t) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kColliderTag) {
                const auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
                // Ground was asked apart, before.
                return !e->ground() && acceptsRay(*e->collider, layers, hitTriggers);
            }
            return o->getUserIndex() == kBodyTag;  // its parts are filtered one by one
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
            const btCollisionObject* o = r.m_collisionObject;
            const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderEntry* e = world->colliderAt(o, part);
            if (!e || !acceptsRay(*e->collider, layers, hitTriggers)) return m_closestHitFraction;
            hit = e;
            triangle = o->getUserIndex() == kColliderTag && e->meshCollider ? part : -1;
            return ClosestRayResultCallback::addSingleResult(r, inWorld);
        }
    };
    Callback cb(this, from, to, layers, hitTriggers);
    if (best.hit) {
        cb.m_closestHitFraction = best.fraction;
        cb.m_hitNormalWorld = best.normal;
        cb.m_hitPointWorld = best.point;
        cb.hit = best.hit;
        cb.triangle = best.triangle;
    }
    if (!fast) {
        // Bullet's own tree for every ground, for checking the fast path against.
        for (ColliderEntry* g : grounds()) {
            if (!g->meshValid || !g->groundShape || !acceptsRay(*g->collider, layers, hitTriggers))
                continue;
            btCollisionShape* tree = treeShape(*g);
            if (!tree || !g->object) continue;
            btTransform fromT = btTransform::getIdentity(), toT = btTransform::getIdentity();
            fromT.setOrigin(from);
            toT.setOrigin(to);
            btCollisionWorld::rayTestSingle(fromT, toT, g->object.get(), tree,
                                            g->object->getWorldTransform(), cb);
        }
    }
    world_->rayTest(from, to, cb);
    if (cb.hit != best.hit) best.unitNormal = false;
    best.hit = cb.hit;
    best.triangle = cb.triangle;
    best.fraction = cb.m_closestHitFraction;
    best.normal = cb.m_hitNormalWorld;
    best.point = cb.m_hitPointWorld;
}

std::optional<RaycastHit> PhysicsWorld::raycastGeneral(glm::vec3 origin, glm::vec3 direction,
                                                       float maxDistance, LayerMask layers,
                                                       bool hitTriggers) {
    return castRay(origin, direction, maxDistance, layers, hitTriggers, false);
}

bool PhysicsWorld::groundTreeBuilt(const Collider& c) const {
    auto it = colliders_.find(c.id_);
    return it != colliders_.end() && it->second->bvh != nullptr;
}

inline bool PhysicsWorld::inSync() const {
    return !changedSinceSync_ && (!scene_ || !scene_->hasMovedTransforms()) && !meshesEdited() &&
           queuedColliders_.empty() && queuedBodies_.empty();
}

std::optional<RaycastHit> PhysicsWorld::castRay(glm::vec3 origin, glm::vec3 direction,
                                                float maxDistance, LayerMask layers,
                                                bool hitTriggers, bool fast) {
    // A unit direction (the ground rays' (0, 0, 1)) needs no root: the root of one is one.
    const float length2 = glm::dot(direction, direction);
    const float length = length2 == 1.0f ? 1.0f : std::sqrt(length2);
    if (!(maxDistance > 0.0f) || !(length > 1e-12f) || !std::isfinite(length) ||
        !std::isfinite(origin.x + origin.y + origin.z))
        return std::nullopt;
    maxDistance = std::min(maxDistance, kMaxRayLength);
    if (!inSync()) sync();

    // A unit direction (the ground rays' (0, 0, 1)) divides by one: the same values, undivided.
    const glm::vec3 dir = length == 1.0f ? direction : direction / length;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);

    // The ground's triangle test gives a unit normal; an unrotated ground keeps it so.
    RayHit best{nullptr, -1, 1, btVector3(0, 0, 0), btVector3(0, 0, 0), false};
    if (fast) {
        // Ground first, in the order added; the broadphase then only reports closer hits.
        for (ColliderEntry* g : grounds()) {
            if (!g->meshValid || !g->groundShape || !acceptsRay(*g->collider, layers, hitTriggers))
                continue;
            btVector3 normal(0, 0, 0);
            int triangle = -1;
            groundRay(*g, from, to, best.fraction, normal, triangle);
            if (triangle < 0) continue;
            best.normal = g->identityBasis ? normal : g->pose.getBasis() * normal;
            best.point.setInterpolate3(from, to, best.fraction);
            best.hit = g;
            best.triangle = triangle;
            best.unitNormal = g->identityBasis;
        }
    }
    if (!fast || (layers & occupiedLayers_) != 0)
        broadphaseRay(from, to, layers, hitTriggers, fast, best);
    if (!best.hit) return std::nullopt;
    RaycastHit h;
    h.collider = best.hit->collider;
    h.transform = &h.collider->gameObject().transform();
    h.point = toGlm(best.point);
    const glm::vec3 n = toGlm(best.normal);
    h.normal = best.unitNormal || !(glm::length(n) > 0.0f) ? n : glm::normalize(n);
    h.distance = best.fraction * maxDistance;
    h.triangleIndex = best.triangle;
    return h;
}

}  // namespace engine
