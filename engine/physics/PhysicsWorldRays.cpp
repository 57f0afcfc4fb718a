// Ray casts: ground rays along a mesh's z axis answered from its triangle grid, the rest by
// Bullet's broadphase.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/geometry/Mesh.h"

namespace engine {

namespace {

constexpr float kMaxRayLength = 1.0e6f;

// How far into a neighbouring grid cell (in cells) a ray along z may be and still have its
// triangles tested: well past the triangle test's tolerance (1e-4 of a triangle's height) and
// the rounding of the cell arithmetic.
constexpr float kCellSlack = 0.01f;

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

btVector3 btVertex(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction,
                                                float maxDistance, LayerMask layers,
                                                bool hitTriggers) {
    return castRay(origin, direction, maxDistance, layers, hitTriggers, true);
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

std::optional<RaycastHit> PhysicsWorld::castRay(glm::vec3 origin, glm::vec3 direction,
                                                float maxDistance, LayerMask layers,
                                                bool hitTriggers, bool fast) {
    const float length = glm::length(direction);
    if (!(maxDistance > 0.0f) || !(length > 1e-12f) || !std::isfinite(length) ||
        !std::isfinite(origin.x + origin.y + origin.z))
        return std::nullopt;
    maxDistance = std::min(maxDistance, kMaxRayLength);
    if (!inSync()) sync();

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        const PhysicsWorld* world;
        LayerMask layers;
        bool hitTriggers;
        ColliderEntry* hit = nullptr;
        int triangle = -1;

        Callback(const PhysicsWorld* w, const btVector3& from, const btVector3& to, LayerMask l,
                 bool t)
            : ClosestRayResultCallback(from, to), world(w), layers(l), hitTriggers(t) {}

        bool accepts(const Collider& c) const {
            const int layer = c.gameObject().layer();
            return layer >= 0 && layer < 32 && (layers & layerBit(layer)) != 0 &&
                   (hitTriggers || !c.isTrigger());
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kColliderTag) {
                const auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
                return !e->ground() && accepts(*e->collider);  // asked apart, before
            }
            return o->getUserIndex() == kBodyTag;  // its parts are filtered one by one
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
            const btCollisionObject* o = r.m_collisionObject;
            const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderEntry* e = world->colliderAt(o, part);
            if (!e || !accepts(*e->collider)) return m_closestHitFraction;
            hit = e;
            triangle = o->getUserIndex() == kColliderTag && e->meshCollider ? part : -1;
            return ClosestRayResultCallback::addSingleResult(r, inWorld);
        }
    };

    const glm::vec3 dir = direction / length;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    Callback cb(this, from, to, layers, hitTriggers);
    // Ground first, in the order added; the broadphase then only reports closer hits.
    for (ColliderEntry* g : grounds()) {
        if (!g->meshValid || !g->groundShape || !cb.accepts(*g->collider)) continue;
        if (!fast) {
            // Bullet's own tree, for checking the fast path against.
            btCollisionShape* tree = treeShape(*g);
            if (!tree || !g->object) continue;
            btTransform fromT = btTransform::getIdentity(), toT = btTransform::getIdentity();
            fromT.setOrigin(from);
            toT.setOrigin(to);
            btCollisionWorld::rayTestSingle(fromT, toT, g->object.get(), tree,
                                            g->object->getWorldTransform(), cb);
            continue;
        }
        btVector3 fromLocal = g->toLocal * from, toLocal = g->toLocal * to;
        if (!g->unitScale) {
            fromLocal = fromLocal / toBt(g->builtScale);
            toLocal = toLocal / toBt(g->builtScale);
        }
        const std::vector<glm::vec3>& vertices = g->mesh->vertices();
        btScalar fraction = cb.m_closestHitFraction;
        btVector3 normal(0, 0, 0);
        int triangle = -1;
        const auto test = [&](std::uint32_t t, std::size_t a, std::size_t b, std::size_t c) {
            if (rayTriangle(fromLocal, toLocal, btVertex(vertices[a]), btVertex(vertices[b]),
                            btVertex(vertices[c]), fraction, normal))
                triangle = static_cast<int>(t);
        };
        const std::int32_t* indices = g->mesh->triangles().data();
        const auto testListed = [&](std::uint32_t t) {
            test(t, static_cast<std::size_t>(indices[3 * t]),
                 static_cast<std::size_t>(indices[3 * t + 1]),
                 static_cast<std::size_t>(indices[3 * t + 2]));
        };
        const float x = fromLocal.x(), y = fromLocal.y();
        if (x != toLocal.x() || y != toLocal.y()) {
            // Not along the mesh's z axis: every triangle within the ray's bounds, in order.
            const glm::vec3 a = toGlm(fromLocal), b = toGlm(toLocal);
            // Widened past the triangle test's tolerance, as a tree's rounded-out bounds are.
            const glm::vec3 extent = g->mesh->boundsMax() - g->mesh->boundsMin();
            const float pad = 1e-4f * std::max({extent.x, extent.y, extent.z}) + 1e-6f;
            for (std::uint32_t t :
                 g->groundShape->trianglesIn(glm::min(a, b) - pad, glm::max(a, b) + pad))
                testListed(t);
        } else if (!g->cells.empty()) {
            // The mesh's own grid: the cell under the ray, and its neighbours when the ray is
            // within the triangle test's tolerance of their edge.
            int c0, c1, r0, r1;
            if (g->cells.range({x, y}, {x, y}, kCellSlack, c0, c1, r0, r1)) {
                const auto stride = static_cast<std::size_t>(g->cells.columns) + 1;
                for (int r = r0; r <= r1; ++r)
                    for (int c = c0; c <= c1; ++c) {
                        const std::size_t i =
                            static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c);
                        const auto first =
                            2u * static_cast<std::uint32_t>(r * g->cells.columns + c);
                        test(first, i, i + stride, i + 1);
                        test(first + 1, i + 1, i + stride, i + stride + 1);
                    }
            }
        } else {
            g->grid.forEachCandidate(x, y, testListed);
        }
        if (triangle < 0) continue;
        // Recorded as Bullet's closest-hit callback records a mesh hit.
        cb.m_closestHitFraction = fraction;
        cb.m_hitNormalWorld = g->pose.getBasis() * normal;
        cb.m_hitPointWorld.setInterpolate3(cb.m_rayFromWorld, cb.m_rayToWorld, fraction);
        cb.hit = g;
        cb.triangle = triangle;
    }
    if (!fast || (layers & occupiedLayers_) != 0) world_->rayTest(from, to, cb);
    if (!cb.hit) return std::nullopt;
    RaycastHit h;
    h.collider = cb.hit->collider;
    h.transform = &h.collider->transform();
    h.point = toGlm(cb.m_hitPointWorld);
    const glm::vec3 n = toGlm(cb.m_hitNormalWorld);
    h.normal = glm::length(n) > 0.0f ? glm::normalize(n) : n;
    h.distance = cb.m_closestHitFraction * maxDistance;
    h.triangleIndex = cb.triangle;
    return h;
}

}  // namespace engine
