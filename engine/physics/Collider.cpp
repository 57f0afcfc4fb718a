// Collider components: registration with the physics world and shape settings.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Null when the engine has no Physics service; the callers then skip the world, and the setters
// just store their values.
PhysicsWorld* worldOf(const Component& c) {
    Physics* p = c.engine().findService<Physics>();
    return p ? &p->world() : nullptr;
}
}  // namespace

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(glm::vec3 c) {
    center_ = c;
    shapeChanged();
}

// Searches this object first, then its ancestors. A disabled body is passed over, so one further
// up may be returned.
Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (Rigidbody* rb : o->getComponents<Rigidbody>())
            if (rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider::onEnable() {
    if (PhysicsWorld* w = worldOf(*this)) w->addCollider(*this);
}

void Collider::onDisable() {
    // An id of 0 is treated as not registered, here and in shapeChanged().
    if (id_ == 0) return;
    if (PhysicsWorld* w = worldOf(*this)) w->removeCollider(*this);
}

// Has no id check, unlike onDisable(), so forgetCollider() also runs for a collider that was
// disabled before.
void Collider::onDestroy() {
    if (PhysicsWorld* w = worldOf(*this)) {
        w->removeCollider(*this);
        w->forgetCollider(*this);
    }
}

void Collider::shapeChanged() {
    // Settings changed while unregistered are only stored in the component.
    if (id_ == 0) return;
    if (PhysicsWorld* w = worldOf(*this)) w->colliderChanged(*this);
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void BoxCollider::setSize(glm::vec3 s) {
    size_ = s;
    shapeChanged();
}

void MeshCollider::setSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

}  // namespace engine
