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
// - A mesh collider with no body above it is ground: static scenery. Its triangles are found
//   by cell, from the mesh's own grid layout when it has one (Mesh::grid, two triangles a
//   cell) or else from a grid built over them (TriangleGrid): rays are answered from there
//   without Bullet, and its Bullet object's shape (GroundShape) lists Bullet the triangles near
//   a body from there too, so no tree is ever built for it in play. A sphere trigger against a
//   flat grid is tested as against the rectangle it is, not triangle by triangle.
// - Only what changed is synced: the scene lists the transforms that moved, and the world walks
//   their subtrees; colliders and bodies that nothing moved cost nothing per frame.
// - Which pairs are tested is decided here, not by Bullet's filter groups: any pair with a
//   trigger, any pair with a body, never two parts of the same body.
// - Contacts are read from the dispatcher's manifolds after each step, compared with the pairs
//   touching after the previous step, and delivered as enter/exit callbacks.

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/geometry/Mesh.h"
#include "engine/physics/GroundShape.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TriangleGrid.h"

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
inline bool sameScale(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = glm::abs(a - b);
    const float tol = 1e-6f * std::max(1.0f, glm::length(a));
    return d.x <= tol && d.y <= tol && d.z <= tol;
}

// What a Bullet collision object stands for: its user index says which entry its user pointer
// holds.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;
constexpr int kRetiredTag = 3;  // left the world, waiting to leave the broadphase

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
    // Ground rays along a mesh's z axis take the grid; everything else Bullet's broadphase.
    // Closest hit first; on an exact tie the ground wins over other colliders, the ground added
    // first over later ones, and within one mesh the lower triangle index wins.
    std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      LayerMask layers, bool hitTriggers) {
        return castRay(origin, direction, maxDistance, layers, hitTriggers, true);
    }
    // The same query through Bullet's broadphase and trees alone (builds every ground tree):
    // for checking the fast path against and for comparing their speed.
    std::optional<RaycastHit> raycastGeneral(glm::vec3 origin, glm::vec3 direction,
                                             float maxDistance, LayerMask layers, bool hitTriggers);
    // Whether the ground collider's Bullet tree has been built: only the general ray builds it
    // (for tests and benchmarks).
    bool groundTreeBuilt(const Collider& c) const;
    void sceneUnloaded();

    // The pose keys below tell cheaply whether an object's world pose may have changed:
    // the transforms from the object up to its root, with their versions.
    struct PoseKey {
        // Inline, as it is compared for everything the scene reports moved; deeper objects are
        // always taken as reparented.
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
        bool unitScale = false;  // builtScale is one: rays need not divide by it
        const MeshCollider* meshCollider = nullptr;
        bool shapeDirty = true;
        bool reportedBadMesh = false;
        bool reportedLargeMesh = false;
        std::unique_ptr<btCollisionObject> object;  // standalone only
        bool objectInWorld = false;
        PoseKey key;
        PoseKey::Change change = PoseKey::Change::Moved;
        // Sync bookkeeping: listed for the next sync; its body must be looked up again.
        bool queued = false;
        std::size_t queueSlot = 0;  // its place in the queue while queued
        bool attachDirty = true;
        int countedLayer = -1;  // the layer it is counted on in layerUse_, -1: not counted
        // Standalone pose as Bullet sees it, kept also while the object is not built.
        btTransform pose = btTransform::getIdentity();
        btTransform toLocal = btTransform::getIdentity();
        bool identityBasis = true;  // toLocal does not rotate
        // Ground (a mesh collider with no body): a valid mesh, its cells (the mesh's own grid
        // layout, else a grid built over its triangles) and the shape Bullet sees.
        bool meshValid = false;
        bool gridBuilt = false;
        GridCells cells;
        TriangleGrid grid;  // built only when the mesh has no grid layout
        std::unique_ptr<GroundShape> groundShape;
        bool ground() const { return meshCollider && !body; }
        // A ground made by Mesh::grid and unchanged since: flat, its triangles a rectangle.
        bool flatGridGround() const { return ground() && groundShape && !cells.empty(); }
    };
    // Whether the pair is a sphere trigger and a flat grid ground, whose touch the world finds
    // itself (the sphere against the rectangle) instead of Bullet against every triangle.
    static bool sphereTriggerOnFlatGround(const ColliderEntry& a, const ColliderEntry& b);

    struct BodyEntry {
        Rigidbody* rb = nullptr;
        std::uint64_t id = 0;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> body;
        std::vector<ColliderEntry*> children;  // compound children, by child index
        std::vector<ColliderEntry*> members;   // every collider that moves with it
        bool inWorld = false;
        bool rebuild = true;
        bool queued = false;
        std::size_t queueSlot = 0;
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
    // True when no transform, mesh or entry changed since the last sync. Every ray asks it,
    // and only rays: defined inline beside them.
    inline bool inSync() const;
    void markChanged() { changedSinceSync_ = true; }
    void noteScene(Scene& scene) { scene_ = &scene; }
    void queue(ColliderEntry& e);
    void queue(BodyEntry& b);
    template <class Entry>
    static void unqueue(std::vector<Entry*>& queue, Entry& e);
    void queueSubtree(const GameObject& root, bool attach);
    // The object's own colliders and body, without its children.
    void queueOwn(const GameObject& object, bool attach);
    void forgetOwner(const GameObject& object);
    void resolveAttachment(ColliderEntry& e);
    void setBody(ColliderEntry& e, BodyEntry* b);
    void recount(ColliderEntry& e);
    bool needsSync(const ColliderEntry& e) const;
    // The mesh's Bullet tree (scaled as the collider is), built on first use.
    btCollisionShape* treeShape(ColliderEntry& e);
    // Sphere triggers that follow a body, against flat grid grounds: touches found without
    // their triangles (Bullet is not asked about those pairs).
    void gatherGroundSphereTouches();
    // Inline: every ray asks it.
    const std::vector<ColliderEntry*>& grounds() {
        if (groundsDirty_) listGrounds();
        return grounds_;
    }
    void listGrounds();
    // The closest hit of a ray so far, as Bullet's closest-hit callback records it.
    struct RayHit {
        ColliderEntry* hit;
        int triangle;
        btScalar fraction;
        btVector3 normal, point;
        bool unitNormal;  // the normal is a unit one as it is
    };
    // Bullet's broadphase (and with fast false, every ground's tree) for hits closer than
    // `best`. Apart from castRay, so that a ground ray answered by the grid alone does not
    // set up its callback.
    [[gnu::noinline]] void broadphaseRay(const btVector3& from, const btVector3& to,
                                         LayerMask layers, bool hitTriggers, bool fast,
                                         RayHit& best);
    std::optional<RaycastHit> castRay(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      LayerMask layers, bool hitTriggers, bool fast);
    void syncCollider(ColliderEntry& e);
    void placeObject(ColliderEntry& e);
    void syncBody(BodyEntry& b);
    void rebuildBody(BodyEntry& b);
    bool buildShape(ColliderEntry& e, glm::vec3 scale);
    void detach(ColliderEntry& e);
    void leaveCompound(ColliderEntry& e);
    void removeObject(ColliderEntry& e);
    // Takes the objects removed since the last sync out of the broadphase, together.
    void removeRetired();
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
    // Objects with a collider or body in the world, and how many: an object that moves and is
    // not listed costs a sync no search of its components.
    std::unordered_map<const GameObject*, int> owners_;
    std::unordered_map<const GameObject*, int> bodyOwners_;  // the same, bodies only
    // The body a collider reports with, found from bodyOwners_.
    Rigidbody* bodyAbove(const Collider& c) const;
    Scene* scene_ = nullptr;  // the scene whose moved transforms are read
    std::uint64_t nextId_ = 0;
    bool changedSinceSync_ = true;
    // What the next sync looks at.
    std::vector<ColliderEntry*> queuedColliders_;
    std::vector<BodyEntry*> queuedBodies_;
    std::vector<ColliderEntry*> meshEntries_;  // every mesh collider, for geometry edits
    std::vector<std::unique_ptr<btCollisionObject>> retiring_;  // see removeObject
    // Whether a mesh collider's mesh was swapped or edited since the last sync (a handful of
    // meshes: the ground sections).
    bool meshesEdited() const;
    std::vector<ColliderEntry*> grounds_;  // ground entries in id order
    bool groundsDirty_ = true;
    // Colliders other than ground on each layer: a ray on none of them skips the broadphase.
    std::array<int, 32> layerUse_{};
    LayerMask occupiedLayers_ = 0;

    struct PairState {
        PairKey key;
        Pair pair;
    };
    std::vector<PairState> pairs_;      // touching after the last step, by key
    std::vector<PairState> nextPairs_;  // the step's new list, kept for its memory
    // One contact point (or, without a point, a touch the world found itself) of a pair.
    struct Touch {
        PairKey key;
        std::size_t order;  // arrival, which keeps a pair's points in Bullet's order
        ColliderEntry* a;   // the lower id
        ColliderEntry* b;
        bool deep;  // at or below zero distance: a new touch
        bool hasPoint;
        ContactPoint point;  // oriented for a
    };
    std::vector<Touch> touches_;
    std::vector<ContactPoint> contacts_;  // a new pair's points, reused
    std::vector<Event> pending_;          // to deliver after the next step
    std::vector<Event> delivering_;       // being delivered now
};

// Inline: every ray asks whether the world is in sync, which asks this of every mesh.
inline bool PhysicsWorld::needsSync(const ColliderEntry& e) const {
    return e.change != PoseKey::Change::None || e.shapeDirty ||
           (!e.inCompound && e.shape && !e.object) ||
           (e.meshCollider && (e.meshCollider->mesh_ != e.mesh ||
                               (e.mesh && e.mesh->geometryVersion() != e.meshVersion)));
}

inline bool PhysicsWorld::meshesEdited() const {
    return std::any_of(meshEntries_.begin(), meshEntries_.end(),
                       [this](const ColliderEntry* e) { return needsSync(*e); });
}

}  // namespace engine
