// Keeping Bullet's objects in step with the scene: what moved, what was added or edited, which
// body a collider moves with, the shapes and the bodies built from their parts.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/geometry/Mesh.h"

namespace engine {

namespace {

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

bool sameTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

float safeSize(float v) {
    return std::max(std::abs(v), 1e-4f);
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

void PhysicsWorld::removeObject(ColliderEntry& e) {
    if (e.object && e.objectInWorld && e.object->getBroadphaseHandle()) {
        // Each removal from the broadphase walks every pair it keeps: objects leaving in the
        // same frame (the pieces a blast collects) go together at the next sync. Until then
        // the object is nobody's, so no pair, contact or ray takes it.
        e.object->setUserIndex(kRetiredTag);
        e.object->setUserPointer(nullptr);
        retiring_.push_back(std::move(e.object));
    }
    e.objectInWorld = false;
    e.object.reset();
}

void PhysicsWorld::removeRetired() {
    if (retiring_.empty()) return;
    struct Retired : btOverlapCallback {
        static bool of(const btBroadphaseProxy* proxy) {
            return static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex() ==
                   kRetiredTag;
        }
        bool processOverlap(btBroadphasePair& pair) override {
            return of(pair.m_pProxy0) || of(pair.m_pProxy1);  // true: the pair goes
        }
    } retired;
    // One walk over the pairs for all of them; each proxy's own removal then finds none.
    broadphase_->getOverlappingPairCache()->processAllOverlappingPairs(&retired, dispatcher_.get());
    for (auto& object : retiring_) {
        broadphase_->destroyProxy(object->getBroadphaseHandle(), dispatcher_.get());
        object->setBroadphaseHandle(nullptr);
    }
    retiring_.clear();
}

// The compound must not keep a shape that is about to go or be rebuilt.
void PhysicsWorld::leaveCompound(ColliderEntry& e) {
    if (!e.inCompound || !e.body) return;
    if (e.shape) e.body->compound->removeChildShape(e.shape);
    std::erase(e.body->children, &e);
    e.body->rebuild = true;
    queue(*e.body);
}

void PhysicsWorld::detach(ColliderEntry& e) {
    leaveCompound(e);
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
    // A trigger or mesh that follows the body leaves its compound as it was.
    if (b && compound) {
        b->rebuild = true;
        queue(*b);
    }
    e.change = PoseKey::Change::Moved;
}

void PhysicsWorld::queueSubtree(const GameObject& root, bool attach) {
    // Most objects that move have no collider or body of their own and no children (flying
    // ore, effects): they cost one look-up.
    queueOwn(root, attach);
    if (root.children().empty()) return;
    std::vector<const GameObject*> stack(root.children().begin(), root.children().end());
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        queueOwn(*o, attach);
        for (const GameObject* child : o->children()) stack.push_back(child);
    }
}

void PhysicsWorld::queueOwn(const GameObject& o, bool attach) {
    if (!owners_.contains(&o)) return;
    for (const auto& component : o.components()) {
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

void PhysicsWorld::listGrounds() {
    grounds_.clear();
    for (ColliderEntry* e : meshEntries_)
        if (e->ground()) grounds_.push_back(e);
    std::sort(grounds_.begin(), grounds_.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
    groundsDirty_ = false;
}

btCollisionShape* PhysicsWorld::treeShape(ColliderEntry& e) {
    if (!e.meshValid || !e.meshData) return nullptr;
    // Bullet's tree keeps a triangle's index in 21 bits: a larger mesh would be read wrongly
    // (and crash inside its walk). Ground needs no tree; a mesh that moves with a body does.
    constexpr std::size_t kMaxTreeTriangles = (std::size_t{1} << 21) - 1;
    if (e.mesh->triangleCount() > kMaxTreeTriangles) {
        if (!e.reportedLargeMesh) {
            e.reportedLargeMesh = true;
            e.collider->engine().log().error(
                "MeshCollider on '" + e.collider->gameObject().name() + "': mesh '" +
                e.mesh->name() + "' has " + std::to_string(e.mesh->triangleCount()) +
                " triangles, more than the " + std::to_string(kMaxTreeTriangles) +
                " a physics tree can hold; it takes part only as ground (with no body above it)");
        }
        return nullptr;
    }
    if (!e.bvh) e.bvh = std::make_unique<btBvhTriangleMeshShape>(e.meshData.get(), true, true);
    if (sameScale(e.builtScale, glm::vec3(1.0f))) return e.bvh.get();
    if (!e.scaledBvh)
        e.scaledBvh =
            std::make_unique<btScaledBvhTriangleMeshShape>(e.bvh.get(), toBt(e.builtScale));
    return e.scaledBvh.get();
}

bool PhysicsWorld::buildShape(ColliderEntry& e, glm::vec3 scale) {
    e.shape = nullptr;
    e.primitive.reset();
    e.scaledBvh.reset();
    e.builtScale = scale;
    e.unitScale = sameScale(scale, glm::vec3(1.0f));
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
            e.groundShape.reset();
            e.cells = GridCells();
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
        if (!e.ground()) {
            e.shape = treeShape(e);
            return e.shape != nullptr;
        }
        if (!e.gridBuilt) {
            // Built with the collider (start-up), not by the first ray or body in play.
            e.cells = GridCells::of(*e.mesh);
            if (e.cells.empty()) e.grid.build(e.mesh->vertices(), e.mesh->triangles());
            e.gridBuilt = true;
        }
        if (!e.groundShape) e.groundShape = std::make_unique<GroundShape>(*e.mesh, e.grid);
        e.groundShape->setLocalScaling(toBt(scale));
        e.shape = e.groundShape.get();
        return true;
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
        leaveCompound(e);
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
        e.identityBasis = e.toLocal.getBasis() == btMatrix3x3::getIdentity();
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

void PhysicsWorld::sync() {
    removeRetired();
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

}  // namespace engine
