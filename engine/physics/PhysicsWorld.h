#pragma once
// The inside of engine/physics: the Bullet world behind the Physics service. Not for game code,
// which includes engine/physics/Physics.h only.
//
// How scene objects map onto Bullet:
// - A Rigidbody is one btRigidBody whose shape is a compound of the non-trigger sphere, box and
//   capsule colliders on its object and descendants (shifted so the centre of mass is the
//   body's origin, which is what Bullet assumes).
// - Every other collider (no body above it, a trigger, or a mesh) is a standalone collision
//   object that follows its scene object's transform; under a body it follows the body.
// - Which pairs are tested is decided here, not by Bullet's filter groups: any pair with a
//   trigger, any pair with a body, never two parts of the same body.
// - Contacts are read from the dispatcher's manifolds after each step, compared with the pairs
//   touching after the previous step, and delivered as enter/exit callbacks.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/physics/Physics.h"

namespace engine {

inline btVector3 toBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void addCollider(Collider& c);
    // Leaves the world; pairs it was in end with exit callbacks after the next step.
    void removeCollider(Collider& c);
    // The collider is being destroyed: every queued callback naming it is dropped.
    void forgetCollider(const Collider& c);
    void colliderChanged(const Collider& c);

    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodyChanged(const Rigidbody& rb);
    btRigidBody* bulletBody(const Rigidbody& rb) const;

    glm::vec3 gravity() const;
    void setGravity(glm::vec3 g);

    void step(float dt);
    std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      LayerMask layers, bool hitTriggers);
    void sceneUnloaded();

    // The pose keys below tell cheaply whether an object's world pose may have changed:
    // the transforms from the object up to its root, with their versions.
    struct PoseKey {
        // Inline, as it is compared for every collider before every ray; deeper objects are
        // always taken as moved.
        static constexpr int kMaxDepth = 8;
        struct Link {
            const Transform* transform = nullptr;
            std::uint64_t version = 0;
        };
        std::array<Link, kMaxDepth> links{};
        int depth = -1;  // -1: nothing recorded, or deeper than kMaxDepth
        enum class Change { None, Moved, Reparented };
        Change compare(const GameObject& o) const;
        void record(const GameObject& o);
    };

    struct BodyEntry;
    struct ColliderEntry {
        Collider* collider = nullptr;
        const GameObject* owner = nullptr;  // the collider's object, read before every ray
        std::uint64_t id = 0;
        BodyEntry* body = nullptr;  // the body it moves with
        bool inCompound = false;    // a child shape of body's compound
        int childIndex = -1;
        btTransform childTransform;  // in the body's frame, before the centre-of-mass shift
        // The shape: one of primitive / bvh (+ scaled) is set; shape points at the one in use.
        std::unique_ptr<btCollisionShape> primitive;
        std::unique_ptr<btTriangleIndexVertexArray> meshData;
        std::unique_ptr<btBvhTriangleMeshShape> bvh;
        std::unique_ptr<btScaledBvhTriangleMeshShape> scaledBvh;
        btCollisionShape* shape = nullptr;
        std::shared_ptr<Mesh> mesh;  // keeps the vertex arrays Bullet reads alive
        std::uint64_t meshVersion = 0;
        glm::vec3 builtScale{0.0f};
        const MeshCollider* meshCollider = nullptr;
        bool shapeDirty = true;
        bool needsSync = true;
        bool reportedBadMesh = false;
        std::unique_ptr<btCollisionObject> object;  // standalone only
        bool objectInWorld = false;
        PoseKey key;
        PoseKey::Change change = PoseKey::Change::Moved;
    };
    struct BodyEntry {
        Rigidbody* rb = nullptr;
        std::uint64_t id = 0;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> body;
        std::vector<ColliderEntry*> children;  // compound children, by child index
        bool inWorld = false;
        bool rebuild = true;
        PoseKey key;
        PoseKey::Change change = PoseKey::Change::Moved;
    };

private:
    struct Event {
        enum Kind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit } kind;
        Collider* self;
        Collider* other;
        std::vector<ContactPoint> contacts;  // oriented for self
    };
    struct Pair {
        Collider* a;  // the lower id
        Collider* b;
        bool trigger;
    };
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;

    void sync();
    // True when no transform, mesh or entry changed since the last sync.
    bool inSync() const;
    void markChanged() { changedSinceSync_ = true; }
    void resolveAttachments();
    void syncCollider(ColliderEntry& e);
    void syncBody(BodyEntry& b);
    void rebuildBody(BodyEntry& b);
    bool buildShape(ColliderEntry& e, glm::vec3 scale);
    void detach(ColliderEntry& e);
    void removeObject(ColliderEntry& e);
    void writeBack();
    void gatherContacts();
    void queuePairEvents(const Pair& p, bool enter, const std::vector<ContactPoint>& contacts);
    void deliver();
    void deliverTo(GameObject& target, std::size_t eventIndex);
    ColliderEntry* colliderAt(const btCollisionObject* o, int childIndex) const;
    BodyEntry* nearestBody(const Collider& c) const;
    btTransform bodyFrame(const BodyEntry& b) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::map<std::uint64_t, std::unique_ptr<ColliderEntry>> colliders_;
    std::map<std::uint64_t, std::unique_ptr<BodyEntry>> bodies_;
    // The same entries in id order, for the walks done before every step and ray.
    std::vector<ColliderEntry*> colliderList_;
    std::vector<BodyEntry*> bodyList_;
    std::uint64_t nextId_ = 0;
    bool structureDirty_ = false;
    bool changedSinceSync_ = true;
    std::uint64_t syncedTransformChanges_ = 0;
    std::uint64_t syncedMeshEdits_ = 0;

    std::map<PairKey, Pair> pairs_;  // touching after the last step
    std::vector<Event> pending_;     // to deliver after the next step
    std::vector<Event> delivering_;  // being delivered now
};

}  // namespace engine
