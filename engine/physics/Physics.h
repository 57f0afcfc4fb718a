#pragma once
// Physics for game code: colliders, rigid bodies, triggers and ray casts. Game code includes
// only this header; the simulation inside is private to engine/physics.
//
// Colliders follow their objects' transforms (also objects moved by setting their position).
// Trigger and collision contacts found during a physics step are queued and delivered after
// the step, as onTriggerEnter/Exit and onCollisionEnter/Exit on every component of the
// objects involved (and of the rigid body's object, when the collider sits on a child), so a
// callback may create, move or destroy objects safely.
//
// Who meets whom: every pair with a rigid body (kinematic or simulated) on at least one side;
// two colliders that no body moves never meet, and neither do two parts of one body. A collider
// that is disabled (or whose object is deactivated) leaves the world, and the pairs it was in get
// exit callbacks after the next step; a destroyed collider's pending callbacks are dropped. Add the
// Physics service before building the scene: components enabled earlier stay out.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/EngineService.h"

namespace engine {

class Engine;

class Mesh;
class Rigidbody;
class Transform;
class PhysicsWorld;  // inside

// A set of physics layers, one bit per layer (layer n = bit n).
using LayerMask = std::uint32_t;
constexpr LayerMask layerBit(int layer) {
    return LayerMask{1} << layer;
}
constexpr LayerMask kAllLayers = 0xffffffffu;

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 c);
    // The body this collider moves with: a Rigidbody on its object or an ancestor.
    Rigidbody* attachedRigidbody() const;

    // Engine side.
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void remapReferences(const CloneMap&) override {}
    std::uint64_t physicsId() const { return id_; }

protected:
    Collider() = default;
    Collider(const Collider& o) : Component(o), isTrigger_(o.isTrigger_), center_(o.center_) {}
    void shapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    std::uint64_t id_ = 0;
};

class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}
    float radius() const { return radius_; }
    void setRadius(float r);

private:
    float radius_;
};

class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    explicit BoxCollider(glm::vec3 size = glm::vec3(1.0f)) : size_(size) {}
    glm::vec3 size() const { return size_; }
    void setSize(glm::vec3 s);

private:
    glm::vec3 size_;
};

class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
public:
    // Axis: 0 = x, 1 = y, 2 = z. Height includes the two caps.
    CapsuleCollider(float radius = 0.5f, float height = 2.0f, int axis = 1)
        : radius_(radius), height_(height), axis_(axis) {}
    float radius() const { return radius_; }
    float height() const { return height_; }
    int axis() const { return axis_; }

private:
    float radius_, height_;
    int axis_;
};

// A static triangle mesh collider over a shared mesh (the same object a MeshFilter holds).
// It is rebuilt when the mesh's geometry changes. Under a rigid body it follows the body but
// adds nothing to its shape.
class MeshCollider : public Cloneable<MeshCollider, Collider> {
public:
    explicit MeshCollider(std::shared_ptr<Mesh> mesh = nullptr) : mesh_(std::move(mesh)) {}
    Mesh* sharedMesh() const { return mesh_.get(); }
    void setSharedMesh(std::shared_ptr<Mesh> mesh);

private:
    friend class PhysicsWorld;
    std::shared_ptr<Mesh> mesh_;
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody : public Cloneable<Rigidbody> {
public:
    Rigidbody() = default;
    // A copy takes the settings; it joins the world on its own when enabled.
    Rigidbody(const Rigidbody& other);

    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    float mass() const { return mass_; }
    void setMass(float mass);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);

    // Kinematic bodies move by their transform only: their velocity reads zero.
    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 w);
    // Continuous force / torque: applied over the next physics step, scaled by mass/inertia.
    void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    // Centre of mass in the body's local coordinates (rotated with the body, not scaled).
    glm::vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(glm::vec3 local);
    // Keep the body in the z = const plane and turning about z only (a front-view game).
    void setPlanar(bool planar);
    bool planar() const { return planar_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    bool isKinematic_ = true;
    bool useGravity_ = true;
    bool planar_ = false;
    float mass_ = 1.0f;
    glm::vec3 centerOfMass_{0.0f};
    // Values set before the body exists in the world, and the body's id once it does.
    glm::vec3 pendingVelocity_{0.0f}, pendingAngular_{0.0f};
    std::uint64_t id_ = 0;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // of the collider's object
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    // Index of the hit triangle in the mesh's triangle list, for mesh colliders; -1 otherwise.
    int triangleIndex = -1;
};

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

// What a component receives in onCollisionEnter/Exit: the other side and the contact points.
struct Collision {
    Collider* collider = nullptr;  // the other collider
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other body, if any
    std::vector<ContactPoint> contacts;
};

// The physics service: add it to the Engine once (engine.addService<Physics>()).
class Physics : public EngineService {
public:
    Physics();
    ~Physics() override;

    static Physics& of(Engine& e);

    glm::vec3 gravity() const;
    void setGravity(glm::vec3 g);

    // Closest hit along the ray within maxDistance on the given layers; triggers are hit too
    // unless hitTriggers is false. direction need not be normalised.
    //
    // Mesh colliders with no rigid body above them are ground: a ray along such a mesh's own z
    // axis (every gameplay ray, cast along +z at an unrotated section) is answered from a grid
    // over its triangles, with the same collider, point, normal and triangle as a general ray.
    // Ties: a ray exactly on an edge shared by two triangles at the same distance returns the
    // lower triangle index; on an exact tie between colliders, ground wins over other colliders
    // and the ground collider enabled first over later ones.
    [[nodiscard]] std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction,
                                                    float maxDistance,
                                                    LayerMask layers = kAllLayers,
                                                    bool hitTriggers = true) const;
    // The same query without the ground grid, through the physics library's broadphase and
    // trees alone (building every ground tree first): to check the fast path against, and to
    // compare their speed.
    [[nodiscard]] std::optional<RaycastHit> raycastWithoutGroundGrid(glm::vec3 origin,
                                                                     glm::vec3 direction,
                                                                     float maxDistance,
                                                                     LayerMask layers = kAllLayers,
                                                                     bool hitTriggers = true) const;
    // Whether the physics tree of a ground mesh collider has been built. It is built only when
    // a rigid body (or a collider moving with one) comes near the ground, or a ray that is not
    // along the mesh's z axis needs it: on a large ground it is most of the start-up time.
    bool groundTreeBuilt(const Collider& collider) const;

    void physicsStep(float dt) override;
    void sceneUnloaded() override;

    PhysicsWorld& world() { return *world_; }

private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace engine
