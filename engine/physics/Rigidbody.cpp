// The Rigidbody component: settings, velocities and forces, passed on to its Bullet body.

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Null when the engine has no Physics service; callers test for that, so a Rigidbody still keeps
// its settings without one.
PhysicsWorld* worldOf(const Component& c) {
    Physics* p = c.engine().findService<Physics>();
    return p ? &p->world() : nullptr;
}

// The body in the world, when there is one and it is simulated.
btRigidBody* simulated(const Rigidbody& rb, std::uint64_t id) {
    if (id == 0 || rb.isKinematic()) return nullptr;
    PhysicsWorld* w = worldOf(rb);
    return w ? w->bulletBody(rb) : nullptr;
}
}  // namespace

// Copies the settings only. The id and the pending velocities are left out, so a copy takes over
// neither the original's entry in the physics world nor its motion.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Cloneable<Rigidbody>(o),
      isKinematic_(o.isKinematic_),
      useGravity_(o.useGravity_),
      planar_(o.planar_),
      mass_(o.mass_),
      centerOfMass_(o.centerOfMass_) {}

// The velocities must be read before the flag flips: once a registered body is kinematic,
// velocity() and angularVelocity() return zero.
void Rigidbody::setKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    if (kinematic) {
        // Keep the motion it had, in case it is simulated again later.
        pendingVelocity_ = velocity();
        pendingAngular_ = angularVelocity();
    }
    isKinematic_ = kinematic;
    // With id 0 there is no entry in the world to notify; the stored setting is enough, since
    // rebuildBody reads it from here.
    if (id_ == 0) return;
    if (PhysicsWorld* w = worldOf(*this)) {
        w->bodyChanged(*this);
        if (!kinematic) {
            // Rebuilding as kinematic zeroes the Bullet body's velocities, so the saved ones are
            // put back when it becomes dynamic again.
            if (btRigidBody* b = w->bulletBody(*this)) {
                b->setLinearVelocity(toBt(pendingVelocity_));
                b->setAngularVelocity(toBt(pendingAngular_));
            }
        }
    }
}

void Rigidbody::setMass(float mass) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives;
    // isfinite then refuses infinity.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        if (isActiveAndEnabled())
            engine().log().error("Rigidbody on '" + gameObject().name() +
                                 "': mass must be a positive number, got " + std::to_string(mass) +
                                 "; keeping " + std::to_string(mass_));
        return;
    }
    mass_ = mass;
    if (id_ == 0) return;
    if (PhysicsWorld* w = worldOf(*this)) w->bodyChanged(*this);
}

void Rigidbody::setUseGravity(bool g) {
    if (useGravity_ == g) return;
    useGravity_ = g;
    if (id_ == 0) return;
    if (PhysicsWorld* w = worldOf(*this)) w->bodyChanged(*this);
}

// An offset along the object's rotated axes, without its scale. Bullet's origin sits at this
// point, and writeBack takes it off again: with (0, 1, 0), no rotation and a Bullet origin at y =
// 5, the object lands at y = 4.
void Rigidbody::setCenterOfMass(glm::vec3 local) {
    centerOfMass_ = local;
    if (id_ == 0) return;
    if (PhysicsWorld* w = worldOf(*this)) w->bodyChanged(*this);
}

// A planar body moves in x and y and turns about z only; rebuildBody sets the matching factors and
// drops any other motion.
void Rigidbody::setPlanar(bool planar) {
    if (planar_ == planar) return;
    planar_ = planar;
    if (id_ == 0) return;
    if (PhysicsWorld* w = worldOf(*this)) w->bodyChanged(*this);
}

glm::vec3 Rigidbody::velocity() const {
    if (id_ != 0 && isKinematic_) return glm::vec3(0.0f);  // moved by its transform only
    if (btRigidBody* b = simulated(*this, id_)) return toGlm(b->getLinearVelocity());
    return pendingVelocity_;
}

void Rigidbody::setVelocity(glm::vec3 v) {
    // Stored even when no simulated body takes it: a value set while kinematic is applied by
    // setKinematic(false).
    pendingVelocity_ = v;
    // Bullet's setter ignores the linear factor, so it is applied here: on a planar body (3, 4, 5)
    // becomes (3, 4, 0).
    if (btRigidBody* b = simulated(*this, id_))
        b->setLinearVelocity(toBt(v) * b->getLinearFactor());
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (id_ != 0 && isKinematic_) return glm::vec3(0.0f);
    if (btRigidBody* b = simulated(*this, id_)) return toGlm(b->getAngularVelocity());
    return pendingAngular_;
}

void Rigidbody::setAngularVelocity(glm::vec3 w) {
    pendingAngular_ = w;
    if (btRigidBody* b = simulated(*this, id_))
        b->setAngularVelocity(toBt(w) * b->getAngularFactor());
}

// Does nothing without a simulated body; unlike a velocity, a force is not kept for later.
void Rigidbody::addForce(glm::vec3 force, ForceMode mode) {
    btRigidBody* b = simulated(*this, id_);
    if (!b) return;
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again: an acceleration of 3 on a mass of 2 is passed as a
            // force of 6.
            b->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
}

void Rigidbody::addTorque(glm::vec3 torque, ForceMode mode) {
    btRigidBody* b = simulated(*this, id_);
    if (!b) return;
    const btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // Torque = I * angular acceleration, with I in world axes.
            const btMatrix3x3& r = b->getWorldTransform().getBasis();
            const btVector3 local = r.transpose() * t;
            // The local inertia is a diagonal, so it can be multiplied per component only in the
            // body's own axes. With inertia (1, 2, 4) and a quarter turn about z, (3, 0, 0)
            // becomes (0, -3, 0) locally, (0, -6, 0) once scaled, and (6, 0, 0) back in world
            // axes.
            b->applyTorque(r * (local * b->getLocalInertia()));
            break;
        }
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
}

void Rigidbody::onEnable() {
    if (PhysicsWorld* w = worldOf(*this)) w->addBody(*this);
}

void Rigidbody::onDisable() {
    if (id_ == 0) return;
    if (PhysicsWorld* w = worldOf(*this)) w->removeBody(*this);
}

void Rigidbody::onDestroy() {
    // Harmless when the body is no longer registered, as onDisable returns at once for id 0.
    onDisable();
}

}  // namespace engine
