#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"

namespace engine {

namespace {

// What a Bullet collision object stands for: its user index says which entry its user pointer
// holds.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;

constexpr float kMaxRayLength = 1.0e6f;

struct Side {
    const PhysicsWorld::BodyEntry* body = nullptr;
    const GameObject* object = nullptr;
    bool trigger = false;
    bool valid = false;
};

Side sideOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyTag) {
        const auto* b = static_cast<const PhysicsWorld::BodyEntry*>(o->getUserPointer());
        return {b, &b->rb->gameObject(), false, true};
    }
    if (o->getUserIndex() == kColliderTag) {
        const auto* e = static_cast<const PhysicsWorld::ColliderEntry*>(o->getUserPointer());
        return {e->body, &e->collider->gameObject(), e->collider->isTrigger(), true};
    }
    return {};
}

// The one rule for which pairs are tested: a pair needs a rigid body on at least one side (as
// usual in engines: two colliders that no body moves are scenery to each other), never two parts
// of one body. Without it, every placed path-point trigger would pair with every neighbour and
// with the ground, and the pair bookkeeping grew to most of a frame.
bool wantsPair(const btCollisionObject* a, const btCollisionObject* b) {
    const Side sa = sideOf(a), sb = sideOf(b);
    if (!sa.valid || !sb.valid) return false;
    if (sa.body && sa.body == sb.body) return false;
    if (!sa.body && !sb.body) return false;
    return true;
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return wantsPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                         static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// Bullet's own dispatcher skips pairs of two resting or two static objects; triggers must see
// those too.
struct Dispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return wantsPair(a, b);
    }
};

struct Frame {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// The collider's world pose (its centre) and the lossy scale of its object.
Frame frameOf(const Collider& c) {
    const Transform& t = c.transform();
    const glm::mat4 m = t.localToWorld();
    Frame f;
    f.position = glm::vec3(m * glm::vec4(c.center(), 1.0f));
    f.rotation = t.rotation();
    f.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
               glm::length(glm::vec3(m[2]))};
    if (glm::determinant(glm::mat3(m)) < 0.0f) f.scale.x = -f.scale.x;
    return f;
}

bool sameScale(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = glm::abs(a - b);
    const float tol = 1e-6f * std::max(1.0f, glm::length(a));
    return d.x <= tol && d.y <= tol && d.z <= tol;
}

bool sameTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

float safeSize(float v) {
    return std::max(std::abs(v), 1e-4f);
}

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

// How near (beyond their bounds) a body and the ground must come before the ground's tree is
// built: well past the distance at which Bullet starts keeping contact points.
constexpr float kWakeMargin = 0.1f;

bool overlaps(const btVector3& aMin, const btVector3& aMax, const btVector3& bMin,
              const btVector3& bMax) {
    const btVector3 m(kWakeMargin, kWakeMargin, kWakeMargin);
    return aMin.x() <= bMax.x() + m.x() && bMin.x() <= aMax.x() + m.x() &&
           aMin.y() <= bMax.y() + m.y() && bMin.y() <= aMax.y() + m.y() &&
           aMin.z() <= bMax.z() + m.z() && bMin.z() <= aMax.z() + m.z();
}

const char* callbackName(int kind) {
    switch (kind) {
        case 0:
            return "onTriggerEnter";
        case 1:
            return "onTriggerExit";
        case 2:
            return "onCollisionEnter";
        default:
            return "onCollisionExit";
    }
}

}  // namespace

// ---- pose keys --------------------------------------------------------------------------------

PhysicsWorld::PoseKey::Change PhysicsWorld::PoseKey::compare(const GameObject& o) const {
    if (depth < 0) return Change::Reparented;
    int i = 0;
    Change change = Change::None;
    for (const GameObject* p = &o; p; p = p->parent(), ++i) {
        const Transform& t = p->transform();
        if (i >= depth || links[static_cast<std::size_t>(i)].transform != &t)
            return Change::Reparented;
        if (links[static_cast<std::size_t>(i)].version != t.version()) change = Change::Moved;
    }
    return i == depth ? change : Change::Reparented;
}

void PhysicsWorld::PoseKey::record(const GameObject& o) {
    depth = 0;
    for (const GameObject* p = &o; p; p = p->parent()) {
        if (depth == kMaxDepth) {
            depth = -1;
            return;
        }
        links[static_cast<std::size_t>(depth++)] = {&p->transform(), p->transform().version()};
    }
}

// ---- the world --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<Dispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      filter_(std::make_unique<PairFilter>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())) {
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setForceUpdateAllAabbs(false);
    // The broadphase tidies a share of its static tree every step (1% by default, so a step
    // cost the length of the route); one leaf a step keeps that cost flat.
    broadphase_->m_fupdates = 0;
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& [id, e] : colliders_) {
        removeObject(*e);
        e->collider->id_ = 0;
    }
    for (auto& [id, b] : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->body.get());
        b->rb->id_ = 0;
    }
}

glm::vec3 PhysicsWorld::gravity() const {
    return toGlm(world_->getGravity());
}

void PhysicsWorld::setGravity(glm::vec3 g) {
    world_->setGravity(toBt(g));
}

void PhysicsWorld::addCollider(Collider& c) {
    markChanged();
    if (c.id_ != 0) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->id = ++nextId_;
    e->meshCollider = dynamic_cast<const MeshCollider*>(&c);
    e->owner = &c.gameObject();
    c.id_ = e->id;
    noteScene(c.scene());
    ColliderEntry& entry = *e;
    colliders_.emplace(e->id, std::move(e));
    if (entry.meshCollider) {
        meshEntries_.push_back(&entry);
        groundsDirty_ = true;
    }
    queue(entry);
}

void PhysicsWorld::removeCollider(Collider& c) {
    markChanged();
    auto it = colliders_.find(c.id_);
    if (it == colliders_.end()) return;
    ColliderEntry& e = *it->second;
    detach(e);
    for (auto p = pairs_.begin(); p != pairs_.end();) {
        if (p->second.a == &c || p->second.b == &c) {
            queuePairEvents(p->second, false, {});
            p = pairs_.erase(p);
        } else {
            ++p;
        }
    }
    c.id_ = 0;
    recount(e);  // counted nowhere once gone
    unqueue(queuedColliders_, e);
    if (e.meshCollider) {
        std::erase(meshEntries_, &e);
        groundsDirty_ = true;
    }
    colliders_.erase(it);
    c.id_ = 0;
}

void PhysicsWorld::forgetCollider(const Collider& c) {
    markChanged();
    for (std::vector<Event>* list : {&pending_, &delivering_}) {
        for (Event& e : *list) {
            if (e.self == &c || e.other == &c) e.self = e.other = nullptr;
        }
    }
}

void PhysicsWorld::colliderChanged(const Collider& c) {
    markChanged();
    auto it = colliders_.find(c.id_);
    if (it == colliders_.end()) return;
    it->second->shapeDirty = true;
    it->second->attachDirty = true;  // a trigger flag decides compound membership
    queue(*it->second);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    markChanged();
    if (rb.id_ != 0) return;
    auto b = std::make_unique<BodyEntry>();
    b->rb = &rb;
    b->id = ++nextId_;
    rb.id_ = b->id;
    b->compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b->compound.get());
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserIndex(kBodyTag);
    b->body->setUserPointer(b.get());
    // Sleeping would make forces on a resting body silently do nothing.
    b->body->forceActivationState(DISABLE_DEACTIVATION);
    b->body->setLinearVelocity(toBt(rb.pendingVelocity_));
    b->body->setAngularVelocity(toBt(rb.pendingAngular_));
    noteScene(rb.scene());
    BodyEntry& entry = *b;
    bodies_.emplace(b->id, std::move(b));
    queue(entry);
    // Colliders below it may move with it now.
    queueSubtree(rb.gameObject(), true);
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    markChanged();
    auto it = bodies_.find(rb.id_);
    if (it == bodies_.end()) return;
    BodyEntry& b = *it->second;
    if (b.inWorld) world_->removeRigidBody(b.body.get());
    if (!rb.isKinematic_) {
        rb.pendingVelocity_ = toGlm(b.body->getLinearVelocity());
        rb.pendingAngular_ = toGlm(b.body->getAngularVelocity());
    }
    const std::vector<ColliderEntry*> members = b.members;
    for (ColliderEntry* e : members) {
        // Standalone followers leave the world too: the pair filter reads their body.
        removeObject(*e);
        setBody(*e, nullptr);
        e->inCompound = false;
        e->childIndex = -1;
        e->change = PoseKey::Change::Moved;
        e->attachDirty = true;  // a body further up may take it
        if (e->meshCollider) e->shapeDirty = true;
        queue(*e);
    }
    unqueue(queuedBodies_, b);
    bodies_.erase(it);
    rb.id_ = 0;
}

void PhysicsWorld::bodyChanged(const Rigidbody& rb) {
    markChanged();
    auto it = bodies_.find(rb.id_);
    if (it == bodies_.end()) return;
    it->second->rebuild = true;
    queue(*it->second);
}

btRigidBody* PhysicsWorld::bulletBody(const Rigidbody& rb) const {
    auto it = bodies_.find(rb.id_);
    return it == bodies_.end() ? nullptr : it->second->body.get();
}

PhysicsWorld::BodyEntry* PhysicsWorld::nearestBody(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent()) {
        for (Rigidbody* rb : o->getComponents<Rigidbody>()) {
            if (rb->id_ == 0) continue;
            auto it = bodies_.find(rb->id_);
            if (it != bodies_.end()) return it->second.get();
        }
    }
    return nullptr;
}

btTransform PhysicsWorld::bodyFrame(const BodyEntry& b) const {
    const Transform& t = b.rb->transform();
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

void PhysicsWorld::removeObject(ColliderEntry& e) {
    if (e.object && e.objectInWorld) {
        if (btBroadphaseProxy* proxy = e.object->getBroadphaseHandle()) {
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
            broadphase_->destroyProxy(proxy, dispatcher_.get());
            e.object->setBroadphaseHandle(nullptr);
        }
    }
    e.objectInWorld = false;
    e.object.reset();
}

void PhysicsWorld::detach(ColliderEntry& e) {
    if (e.inCompound && e.body) {
        // The compound must not keep a shape that is about to go.
        if (e.shape) e.body->compound->removeChildShape(e.shape);
        std::erase(e.body->children, &e);
        e.body->rebuild = true;
        queue(*e.body);
    }
    removeObject(e);
    setBody(e, nullptr);
    e.inCompound = false;
    e.childIndex = -1;
}

void PhysicsWorld::setBody(ColliderEntry& e, BodyEntry* b) {
    if (e.body == b) return;
    if (e.body) std::erase(e.body->members, &e);
    e.body = b;
    if (b) b->members.push_back(&e);
    if (e.meshCollider) {
        // Ground and body-borne meshes differ in how their Bullet object is kept.
        groundsDirty_ = true;
        e.shapeDirty = true;
        e.awake = false;
    }
}

void PhysicsWorld::resolveAttachment(ColliderEntry& e) {
    e.attachDirty = false;
    BodyEntry* b = nearestBody(*e.collider);
    const bool compound = b && !e.collider->isTrigger() && e.meshCollider == nullptr;
    if (b == e.body && compound == e.inCompound) return;
    detach(e);
    setBody(e, b);
    e.inCompound = compound;
    if (b) {
        b->rebuild = true;
        queue(*b);
    }
    e.change = PoseKey::Change::Moved;
}

void PhysicsWorld::queue(ColliderEntry& e) {
    markChanged();
    if (e.queued) return;
    e.queued = true;
    e.queueSlot = queuedColliders_.size();
    queuedColliders_.push_back(&e);
}

template <class Entry>
void PhysicsWorld::unqueue(std::vector<Entry*>& queue, Entry& e) {
    if (!e.queued) return;
    // The sync sorts what is queued, so the order here does not matter.
    queue[e.queueSlot] = queue.back();
    queue[e.queueSlot]->queueSlot = e.queueSlot;
    queue.pop_back();
    e.queued = false;
}

void PhysicsWorld::queue(BodyEntry& b) {
    markChanged();
    if (b.queued) return;
    b.queued = true;
    b.queueSlot = queuedBodies_.size();
    queuedBodies_.push_back(&b);
}

void PhysicsWorld::queueSubtree(const GameObject& root, bool attach) {
    std::vector<const GameObject*> stack{&root};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& component : o->components()) {
            if (const auto* c = dynamic_cast<const Collider*>(component.get())) {
                if (c->id_ == 0) continue;
                auto it = colliders_.find(c->id_);
                if (it == colliders_.end() || it->second->collider != c) continue;
                if (attach) it->second->attachDirty = true;
                queue(*it->second);
            } else if (const auto* rb = dynamic_cast<const Rigidbody*>(component.get())) {
                if (rb->id_ == 0) continue;
                auto it = bodies_.find(rb->id_);
                if (it != bodies_.end() && it->second->rb == rb) queue(*it->second);
            }
        }
        for (const GameObject* child : o->children()) stack.push_back(child);
    }
}

void PhysicsWorld::recount(ColliderEntry& e) {
    const int layer = e.collider->gameObject().layer();
    const int wanted = e.collider->id_ != 0 && !e.ground() && layer >= 0 && layer < 32 ? layer : -1;
    if (wanted == e.countedLayer) return;
    if (e.countedLayer >= 0 && --layerUse_[static_cast<std::size_t>(e.countedLayer)] == 0)
        occupiedLayers_ &= ~layerBit(e.countedLayer);
    if (wanted >= 0 && layerUse_[static_cast<std::size_t>(wanted)]++ == 0)
        occupiedLayers_ |= layerBit(wanted);
    e.countedLayer = wanted;
}

const std::vector<PhysicsWorld::ColliderEntry*>& PhysicsWorld::grounds() {
    if (groundsDirty_) {
        grounds_.clear();
        for (ColliderEntry* e : meshEntries_)
            if (e->ground()) grounds_.push_back(e);
        std::sort(grounds_.begin(), grounds_.end(),
                  [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
        groundsDirty_ = false;
    }
    return grounds_;
}

bool PhysicsWorld::ensureTree(ColliderEntry& e) {
    if (!e.meshValid || !e.meshData) return false;
    if (!e.bvh) e.bvh = std::make_unique<btBvhTriangleMeshShape>(e.meshData.get(), true, true);
    if (sameScale(e.builtScale, glm::vec3(1.0f))) {
        e.shape = e.bvh.get();
    } else {
        if (!e.scaledBvh)
            e.scaledBvh =
                std::make_unique<btScaledBvhTriangleMeshShape>(e.bvh.get(), toBt(e.builtScale));
        e.shape = e.scaledBvh.get();
    }
    return true;
}

void PhysicsWorld::wake(ColliderEntry& e) {
    if (e.awake || !e.ground()) return;
    e.awake = true;
    if (!ensureTree(e)) return;
    removeObject(e);
    placeObject(e);
}

void PhysicsWorld::wakeGroundsNearBodies() {
    if (bodies_.empty()) return;
    for (ColliderEntry* g : grounds()) {
        if (g->awake || !g->meshValid) continue;
        // The ground's world bounds, from its mesh's bounds.
        const glm::vec3 lo = g->mesh->boundsMin() * g->builtScale;
        const glm::vec3 hi = g->mesh->boundsMax() * g->builtScale;
        btVector3 gMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), gMax = -gMin;
        for (int corner = 0; corner < 8; ++corner) {
            const btVector3 p =
                g->pose * btVector3(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                                    corner & 4 ? hi.z : lo.z);
            gMin.setMin(p);
            gMax.setMax(p);
        }
        auto near = [&](const btCollisionShape* shape, const btTransform& t) {
            btVector3 mn, mx;
            shape->getAabb(t, mn, mx);
            return overlaps(gMin, gMax, mn, mx);
        };
        bool touched = false;
        for (auto& [id, b] : bodies_) {
            if (b->inWorld && b->compound->getNumChildShapes() > 0 &&
                near(b->compound.get(), b->body->getWorldTransform()))
                touched = true;
            for (const ColliderEntry* m : b->members)
                if (m->object && m->objectInWorld && m->shape &&
                    near(m->shape, m->object->getWorldTransform()))
                    touched = true;
            if (touched) break;
        }
        if (touched) wake(*g);
    }
}

bool PhysicsWorld::buildShape(ColliderEntry& e, glm::vec3 scale) {
    e.shape = nullptr;
    e.primitive.reset();
    e.scaledBvh.reset();
    e.builtScale = scale;
    e.shapeDirty = false;
    const glm::vec3 s = glm::abs(scale);
    const Collider& c = *e.collider;
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        e.primitive =
            std::make_unique<btSphereShape>(safeSize(sphere->radius() * std::max({s.x, s.y, s.z})));
    } else if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        const glm::vec3 h = box->size() * s * 0.5f;
        const btVector3 half(safeSize(h.x), safeSize(h.y), safeSize(h.z));
        auto shape = std::make_unique<btBoxShape>(half);
        // The default margin would round off (or invert) boxes thinner than 8 cm.
        const float thinnest = std::min({half.x(), half.y(), half.z()});
        shape->setMargin(std::min(shape->getMargin(), 0.2f * thinnest));
        e.primitive = std::move(shape);
    } else if (const auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
        const int axis = std::clamp(cap->axis(), 0, 2);
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        const float radius = safeSize(cap->radius() * across);
        const float straight = std::max(0.0f, cap->height() * s[axis] - 2.0f * radius);
        if (axis == 0)
            e.primitive = std::make_unique<btCapsuleShapeX>(radius, straight);
        else if (axis == 1)
            e.primitive = std::make_unique<btCapsuleShape>(radius, straight);
        else
            e.primitive = std::make_unique<btCapsuleShapeZ>(radius, straight);
    } else if (const auto* mc = dynamic_cast<const MeshCollider*>(&c)) {
        if (mc->mesh_ != e.mesh || !e.mesh || e.mesh->geometryVersion() != e.meshVersion) {
            e.bvh.reset();
            e.meshData.reset();
            e.meshValid = false;
            e.gridBuilt = false;
            e.grid = TriangleGrid();
            e.mesh = mc->mesh_;
            e.meshVersion = e.mesh ? e.mesh->geometryVersion() : 0;
            if (!e.mesh || e.mesh->triangleCount() == 0) return false;
            const Mesh& mesh = *e.mesh;
            const auto vertexCount = static_cast<std::int64_t>(mesh.vertexCount());
            for (std::size_t i = 0; i < mesh.triangles().size(); ++i) {
                const std::int32_t index = mesh.triangles()[i];
                if (index >= 0 && index < vertexCount) continue;
                if (!e.reportedBadMesh) {
                    e.reportedBadMesh = true;
                    c.engine().log().error(
                        "MeshCollider on '" + c.gameObject().name() + "': mesh '" + mesh.name() +
                        "' has triangle index " + std::to_string(index) + " at position " +
                        std::to_string(i) + " but only " + std::to_string(vertexCount) +
                        " vertices; the collider is left out of physics until the mesh is fixed");
                }
                return false;
            }
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(mesh.triangleCount());
            part.m_triangleIndexBase =
                reinterpret_cast<const unsigned char*>(mesh.triangles().data());
            part.m_triangleIndexStride = 3 * sizeof(std::int32_t);
            part.m_numVertices = static_cast<int>(vertexCount);
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh.vertices().data());
            part.m_vertexStride = sizeof(glm::vec3);
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            e.meshData = std::make_unique<btTriangleIndexVertexArray>();
            e.meshData->addIndexedMesh(part, PHY_INTEGER);
            e.meshValid = true;
        }
        if (!e.meshValid) return false;
        if (e.ground() && !e.gridBuilt) {
            // Built with the collider (start-up), not by the first ray in the middle of play.
            e.grid.build(e.mesh->vertices(), e.mesh->triangles());
            e.gridBuilt = true;
        }
        // Ground keeps no Bullet shape until something needs its tree.
        if (e.ground() && !e.awake) return true;
        return ensureTree(e);
    }
    e.shape = e.primitive.get();
    return e.shape != nullptr;
}

void PhysicsWorld::syncCollider(ColliderEntry& e) {
    const Collider& c = *e.collider;
    const bool meshChanged =
        e.meshCollider &&
        (e.meshCollider->mesh_ != e.mesh || (e.mesh && e.mesh->geometryVersion() != e.meshVersion));
    const Frame f = frameOf(c);
    if (e.shapeDirty || meshChanged || !sameScale(f.scale, e.builtScale)) {
        if (e.inCompound && e.body) {
            if (e.shape) e.body->compound->removeChildShape(e.shape);
            std::erase(e.body->children, &e);
            e.body->rebuild = true;
            queue(*e.body);
        }
        removeObject(e);
        buildShape(e, f.scale);
    }
    if (e.inCompound) {
        const btTransform body = bodyFrame(*e.body);
        const btTransform rel = body.inverse() * btTransform(toBt(f.rotation), toBt(f.position));
        if (!sameTransform(rel, e.childTransform)) {
            e.body->rebuild = true;
            queue(*e.body);
        }
        e.childTransform = rel;
    } else {
        e.pose = btTransform(toBt(f.rotation), toBt(f.position));
        e.toLocal = e.pose.inverse();
        if (e.shape) placeObject(e);
    }
    e.key.record(c.gameObject());
    e.change = PoseKey::Change::None;
}

void PhysicsWorld::placeObject(ColliderEntry& e) {
    if (!e.object) {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setCollisionShape(e.shape);
        e.object->setUserIndex(kColliderTag);
        e.object->setUserPointer(&e);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (e.collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.object->setCollisionFlags(flags);
        // Asleep, so nothing in Bullet's step recomputes its bounds: the sync updates them when
        // its object moves. Pairs are decided by our filter, not by activity.
        e.object->forceActivationState(ISLAND_SLEEPING);
        e.object->setWorldTransform(e.pose);
        // Only the broadphase knows it, not the world's object list, which Bullet walks whole in
        // every step: pairs, contacts and rays need nothing more of a static object, and a long
        // route of path-point triggers would otherwise cost every step its length.
        btVector3 lo, hi;
        e.shape->getAabb(e.pose, lo, hi);
        e.object->setBroadphaseHandle(broadphase_->createProxy(
            lo, hi, e.shape->getShapeType(), e.object.get(), btBroadphaseProxy::DefaultFilter,
            btBroadphaseProxy::AllFilter, dispatcher_.get()));
        world_->updateSingleAabb(e.object.get());  // with the contact margin, as a step adds it
        e.objectInWorld = true;
    } else {
        e.object->setWorldTransform(e.pose);
        world_->updateSingleAabb(e.object.get());
    }
}

void PhysicsWorld::rebuildBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    if (b.inWorld) world_->removeRigidBody(b.body.get());
    b.inWorld = false;

    auto compound = std::make_unique<btCompoundShape>(true, 0);
    b.children.clear();
    const btVector3 com = toBt(rb.centerOfMass_);
    std::vector<ColliderEntry*> parts = b.members;
    std::sort(parts.begin(), parts.end(),
              [](const ColliderEntry* x, const ColliderEntry* y) { return x->id < y->id; });
    for (ColliderEntry* e : parts) {
        if (!e->inCompound || !e->shape) continue;
        e->childIndex = static_cast<int>(b.children.size());
        // Bullet puts the centre of mass at the body's origin: shift the shapes instead.
        btTransform t = e->childTransform;
        t.setOrigin(t.getOrigin() - com);
        compound->addChildShape(t, e->shape);
        b.children.push_back(e);
    }
    b.body->setCollisionShape(compound.get());
    b.compound = std::move(compound);

    const bool dynamic = !rb.isKinematic_;
    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    if (dynamic) {
        btVector3 inertia(1.0f, 1.0f, 1.0f);
        const int parts = b.compound->getNumChildShapes();
        if (parts == 1 && b.compound->getChildTransform(0).getBasis() == btMatrix3x3::getIdentity())
            b.compound->getChildShape(0)->calculateLocalInertia(rb.mass_, inertia);  // exact
        else if (parts > 0)
            b.compound->calculateLocalInertia(rb.mass_, inertia);  // of the bounding box
        else
            inertia *= rb.mass_ / 6.0f;  // a unit cube, so a shapeless body can still turn
        b.body->setMassProps(rb.mass_, inertia);
    } else {
        b.body->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        b.body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        b.body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
    b.body->updateInertiaTensor();
    const btVector3 linear = rb.planar_ ? btVector3(1, 1, 0) : btVector3(1, 1, 1);
    const btVector3 angular = rb.planar_ ? btVector3(0, 0, 1) : btVector3(1, 1, 1);
    b.body->setLinearFactor(linear);
    b.body->setAngularFactor(angular);
    // The factors only filter changes: motion out of the plane must be dropped here.
    b.body->setLinearVelocity(b.body->getLinearVelocity() * linear);
    b.body->setAngularVelocity(b.body->getAngularVelocity() * angular);
    b.body->setFlags(dynamic && !rb.useGravity_ ? BT_DISABLE_WORLD_GRAVITY : 0);

    const btTransform pose = bodyFrame(b) * btTransform(btQuaternion::getIdentity(), com);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                         btBroadphaseProxy::AllFilter);
    if (dynamic && !rb.useGravity_) b.body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    b.inWorld = true;
    b.rebuild = false;
}

void PhysicsWorld::syncBody(BodyEntry& b) {
    if (b.rebuild) {
        rebuildBody(b);
    } else if (b.change != PoseKey::Change::None) {
        const btTransform pose =
            bodyFrame(b) * btTransform(btQuaternion::getIdentity(), toBt(b.rb->centerOfMass_));
        b.body->setWorldTransform(pose);
        // A kinematic body keeps its previous pose here: Bullet derives its velocity from it.
        if (!b.rb->isKinematic_) b.body->setInterpolationWorldTransform(pose);
        world_->updateSingleAabb(b.body.get());
    }
    b.key.record(b.rb->gameObject());
    b.change = PoseKey::Change::None;
}

bool PhysicsWorld::inSync() const {
    return !changedSinceSync_ && (!scene_ || !scene_->hasMovedTransforms()) && !meshesEdited() &&
           queuedColliders_.empty() && queuedBodies_.empty();
}

bool PhysicsWorld::meshesEdited() const {
    return std::any_of(meshEntries_.begin(), meshEntries_.end(),
                       [this](const ColliderEntry* e) { return needsSync(*e); });
}

bool PhysicsWorld::needsSync(const ColliderEntry& e) const {
    return e.change != PoseKey::Change::None || e.shapeDirty ||
           (!e.inCompound && e.shape && !e.object) ||
           (e.meshCollider && (e.meshCollider->mesh_ != e.mesh ||
                               (e.mesh && e.mesh->geometryVersion() != e.meshVersion)));
}

void PhysicsWorld::sync() {
    // Runs before every step and before a ray when anything changed: it looks only at what
    // the scene says moved and at what was added, removed or edited since the last one.
    changedSinceSync_ = false;
    if (scene_ && scene_->hasMovedTransforms())
        for (Transform* t : scene_->takeMovedTransforms()) queueSubtree(t->gameObject(), false);
    for (ColliderEntry* e : meshEntries_)
        if (needsSync(*e)) queue(*e);
    if (queuedColliders_.empty() && queuedBodies_.empty()) {
        changedSinceSync_ = false;
        return;
    }
    const auto sortById = [](auto& queue) {
        std::sort(queue.begin(), queue.end(),
                  [](const auto* a, const auto* b) { return a->id < b->id; });
        for (std::size_t i = 0; i < queue.size(); ++i) queue[i]->queueSlot = i;
    };

    for (ColliderEntry* e : queuedColliders_) {
        const auto change = e->key.compare(*e->owner);
        if (change > e->change) e->change = change;
        if (change == PoseKey::Change::Reparented) e->attachDirty = true;
    }
    for (BodyEntry* b : queuedBodies_) {
        const auto change = b->key.compare(b->rb->gameObject());
        if (change > b->change) b->change = change;
    }
    sortById(queuedColliders_);
    for (ColliderEntry* e : queuedColliders_)
        if (e->attachDirty) resolveAttachment(*e);
    // A body built from its parts needs every part in place first.
    for (BodyEntry* b : queuedBodies_)
        if (b->rebuild)
            for (ColliderEntry* m : b->members) queue(*m);
    sortById(queuedColliders_);
    for (ColliderEntry* e : queuedColliders_) {
        recount(*e);
        if (needsSync(*e)) syncCollider(*e);
        e->queued = false;
        e->attachDirty = false;
    }
    queuedColliders_.clear();
    sortById(queuedBodies_);
    for (BodyEntry* b : queuedBodies_) {
        if (b->rebuild || b->change != PoseKey::Change::None) syncBody(*b);
        b->queued = false;
    }
    queuedBodies_.clear();
    wakeGroundsNearBodies();
    changedSinceSync_ = false;
}

void PhysicsWorld::writeBack() {
    for (auto& [id, b] : bodies_) {
        if (!b->inWorld || b->rb->isKinematic_) continue;
        const btTransform& t = b->body->getWorldTransform();
        const glm::quat r = glm::normalize(toGlm(t.getRotation()));
        const glm::vec3 p = toGlm(t.getOrigin()) - r * b->rb->centerOfMass_;
        b->rb->transform().setPositionAndRotation(p, r);
        b->key.record(b->rb->gameObject());
        // The compound's parts moved with the body, so their place in it is unchanged.
        for (ColliderEntry* e : b->children)
            if (e->change == PoseKey::Change::None) e->key.record(e->collider->gameObject());
    }
}

PhysicsWorld::ColliderEntry* PhysicsWorld::colliderAt(const btCollisionObject* o,
                                                      int childIndex) const {
    if (o->getUserIndex() == kColliderTag) return static_cast<ColliderEntry*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyTag) return nullptr;
    const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size()))
        return b->children[static_cast<std::size_t>(childIndex)];
    return b->children.front();
}

void PhysicsWorld::queuePairEvents(const Pair& p, bool enter,
                                   const std::vector<ContactPoint>& contacts) {
    const Event::Kind kind = p.trigger ? (enter ? Event::TriggerEnter : Event::TriggerExit)
                                       : (enter ? Event::CollisionEnter : Event::CollisionExit);
    std::vector<ContactPoint> flipped;
    if (!p.trigger) {
        flipped = contacts;
        for (ContactPoint& cp : flipped) cp.normal = -cp.normal;
    }
    pending_.push_back({kind, p.a, p.b, p.trigger ? std::vector<ContactPoint>{} : contacts});
    pending_.push_back({kind, p.b, p.a, std::move(flipped)});
}

void PhysicsWorld::gatherContacts() {
    struct Touch {
        Pair pair{};
        bool deep = false;  // a point at or below zero distance: a new touch
        std::vector<ContactPoint> contacts;
    };
    std::map<PairKey, Touch> now;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderEntry* ea = colliderAt(m->getBody0(), pt.m_index0);
            ColliderEntry* eb = colliderAt(m->getBody1(), pt.m_index1);
            if (!ea || !eb || ea == eb) continue;
            const bool swap = ea->id > eb->id;
            if (swap) std::swap(ea, eb);
            Touch& t = now[{ea->id, eb->id}];
            if (!t.pair.a)
                t.pair = {ea->collider, eb->collider,
                          ea->collider->isTrigger() || eb->collider->isTrigger()};
            if (pt.getDistance() <= 0.0f) t.deep = true;
            // Bullet's normal points from body 1 to body 0; ours from the other side to self.
            const glm::vec3 n = toGlm(pt.m_normalWorldOnB);
            t.contacts.push_back(
                {(toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f,
                 swap ? -n : n});
        }
    }
    // A pair starts touching at zero distance and stays touching while Bullet keeps any point
    // for it (up to its breaking threshold), so resting contacts do not flicker.
    std::map<PairKey, Pair> next;
    for (auto& [key, t] : now) {
        auto was = pairs_.find(key);
        if (was != pairs_.end())
            next.emplace(key, was->second);
        else if (t.deep)
            next.emplace(key, t.pair);
    }
    for (auto& [key, p] : pairs_)
        if (!next.count(key)) queuePairEvents(p, false, {});
    for (auto& [key, t] : now)
        if (t.deep && !pairs_.count(key)) queuePairEvents(t.pair, true, t.contacts);
    pairs_ = std::move(next);
}

void PhysicsWorld::deliverTo(GameObject& target, std::size_t index) {
    Engine& engine = delivering_[index].self->engine();
    const Event::Kind kind = delivering_[index].kind;
    Collision collision;
    if (kind == Event::CollisionEnter || kind == Event::CollisionExit) {
        const Event& e = delivering_[index];
        collision.collider = e.other;
        collision.gameObject = &e.other->gameObject();
        collision.transform = &e.other->transform();
        collision.rigidbody = e.other->attachedRigidbody();
        collision.contacts = e.contacts;
    }
    for (std::size_t k = 0;; ++k) {
        // A callback may have destroyed either side (and with it, perhaps, this object).
        const Event& e = delivering_[index];
        if (!e.self || !e.other) return;
        if (k >= target.components().size()) return;
        Component* c = target.components()[k].get();
        if (!c->alive()) continue;
        try {
            switch (kind) {
                case Event::TriggerEnter:
                    c->onTriggerEnter(*e.other);
                    break;
                case Event::TriggerExit:
                    c->onTriggerExit(*e.other);
                    break;
                case Event::CollisionEnter:
                    c->onCollisionEnter(collision);
                    break;
                case Event::CollisionExit:
                    c->onCollisionExit(collision);
                    break;
            }
        } catch (...) {
            engine.reportException(c, callbackName(kind), std::current_exception());
        }
    }
}

void PhysicsWorld::deliver() {
    delivering_.swap(pending_);
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
        if (!delivering_[i].self || !delivering_[i].other) continue;
        GameObject& own = delivering_[i].self->gameObject();
        deliverTo(own, i);
        if (!delivering_[i].self || !delivering_[i].other) continue;
        Rigidbody* rb = delivering_[i].self->attachedRigidbody();
        if (rb && &rb->gameObject() != &own) deliverTo(rb->gameObject(), i);
    }
    delivering_.clear();
}

void PhysicsWorld::step(float dt) {
    sync();
    if (dt > 0.0f) world_->stepSimulation(dt, 0);
    writeBack();
    markChanged();  // the simulation moved bodies Bullet-side
    gatherContacts();
    deliver();
}

void PhysicsWorld::sceneUnloaded() {
    // Colliders of destroyed objects have left already, and their queued callbacks with them;
    // what stays belongs to persistent objects. Pending callbacks are about the old scene.
    pending_.clear();
}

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
        bool skipGround;
        ColliderEntry* hit = nullptr;
        int triangle = -1;

        Callback(const PhysicsWorld* w, const btVector3& from, const btVector3& to, LayerMask l,
                 bool t, bool g)
            : ClosestRayResultCallback(from, to),
              world(w),
              layers(l),
              hitTriggers(t),
              skipGround(g) {}

        bool accepts(const Collider& c) const {
            const int layer = c.gameObject().layer();
            return layer >= 0 && layer < 32 && (layers & layerBit(layer)) != 0 &&
                   (hitTriggers || !c.isTrigger());
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o->getUserIndex() == kColliderTag) {
                const auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
                return !(skipGround && e->ground()) && accepts(*e->collider);
            }
            return o->getUserIndex() == kBodyTag;  // its parts are filtered one by one
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
            const btCollisionObject* o = r.m_collisionObject;
            const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderEntry* e = world->colliderAt(o, part);
            if (!e || !accepts(*e->collider)) return m_closestHitFraction;
            hit = e;
            triangle = o->getUserIndex() == kColliderTag && e->bvh ? part : -1;
            return ClosestRayResultCallback::addSingleResult(r, inWorld);
        }
    };

    const glm::vec3 dir = direction / length;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    Callback cb(this, from, to, layers, hitTriggers, fast);
    if (fast) {
        // Ground first, in the order added; the broadphase then only reports closer hits.
        for (ColliderEntry* g : grounds()) {
            if (!g->meshValid || !cb.accepts(*g->collider)) continue;
            btVector3 fromLocal = g->toLocal * from, toLocal = g->toLocal * to;
            if (!sameScale(g->builtScale, glm::vec3(1.0f))) {
                fromLocal = fromLocal / toBt(g->builtScale);
                toLocal = toLocal / toBt(g->builtScale);
            }
            if (fromLocal.x() != toLocal.x() || fromLocal.y() != toLocal.y()) {
                // Not along the mesh's z axis: Bullet's tree answers.
                wake(*g);
                if (!g->object) continue;
                btTransform fromT = btTransform::getIdentity(), toT = btTransform::getIdentity();
                fromT.setOrigin(from);
                toT.setOrigin(to);
                btCollisionWorld::rayTestSingle(fromT, toT, g->object.get(), g->shape,
                                                g->object->getWorldTransform(), cb);
                continue;
            }
            if (!g->gridBuilt) {
                g->grid.build(g->mesh->vertices(), g->mesh->triangles());
                g->gridBuilt = true;
            }
            const float x = fromLocal.x(), y = fromLocal.y();
            const std::vector<glm::vec3>& vertices = g->mesh->vertices();
            const std::int32_t* indices = g->mesh->triangles().data();
            btScalar fraction = cb.m_closestHitFraction;
            btVector3 normal(0, 0, 0);
            int triangle = -1;
            g->grid.forEachCandidate(x, y, [&](std::uint32_t t) {
                const glm::vec3& a = vertices[static_cast<std::size_t>(indices[3 * t])];
                const glm::vec3& b = vertices[static_cast<std::size_t>(indices[3 * t + 1])];
                const glm::vec3& c = vertices[static_cast<std::size_t>(indices[3 * t + 2])];
                if (rayTriangle(fromLocal, toLocal, btVertex(a), btVertex(b), btVertex(c), fraction,
                                normal))
                    triangle = static_cast<int>(t);
            });
            if (triangle < 0) continue;
            // Recorded as Bullet's closest-hit callback records a mesh hit.
            cb.m_closestHitFraction = fraction;
            cb.m_hitNormalWorld = g->pose.getBasis() * normal;
            cb.m_hitPointWorld.setInterpolate3(cb.m_rayFromWorld, cb.m_rayToWorld, fraction);
            cb.hit = g;
            cb.triangle = triangle;
        }
        if ((layers & occupiedLayers_) != 0) world_->rayTest(from, to, cb);
    } else {
        for (ColliderEntry* g : grounds())
            if (g->meshValid) wake(*g);
        world_->rayTest(from, to, cb);
    }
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
