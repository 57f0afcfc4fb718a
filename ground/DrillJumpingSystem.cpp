/*
 * Bounces the drill on two occasions: a collision, and a speed near zero seen in OnUpdate. Both
 * lead to Jump, which adds a push, a random sideways force and a random spin, then limits the
 * speed. game->drill must be published before OnInit, which subscribes to the drill's collision
 * events.
 */
#include "ground/DrillJumpingSystem.h"

#include <stdexcept>

#include "data/config/DrillJumpingSettings.h"
#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "ground/Drill.h"
#include "ground/MeshDrawer.h"

namespace drill {

void DrillJumpingSystem::DeclareInjections(Injections& in) {
    in.PrivateField(this, settings);
}

void DrillJumpingSystem::OnInit() {
    if (!settings)
        throw std::runtime_error(
            "DrillJumpingSystem: no DrillJumpingSettings among the injection installer's "
            "additional injections");
    drill = game->drill;
    drillRb = drill->Rigidbody();
    if (drillRb) drillRb->setCenterOfMass(settings->CenterOfMassPoint);
    keep(drill->OnCollisionEnterEvent.add(
        [this](const engine::Collision& c) { OnDrillCollisionEnter(c); }));
    keep(
        drill->OnCollisionExitEvent.add([this](engine::Transform* t) { OnDrillCollisionExit(t); }));
}

void DrillJumpingSystem::OnUpdate() {
    // The point passed here is fixed and not a contact: with this system's object at the origin,
    // the push goes along (0, 1, 0), straight up.
    if (drillRb && glm::length(drillRb->velocity()) < 0.01f) Jump(glm::vec3(0.0f, -1.0f, 0.0f));
}

void DrillJumpingSystem::OnDrillCollisionEnter(const engine::Collision& collision) {
    isGrounded = true;
    const glm::vec3 p =
        collision.contacts.empty() ? glm::vec3(0.0f) : collision.contacts.front().point;
    if (!MeshDrawer::IsPointColoredRed(engine::Physics::of(engine()), p,
                                       config->GroundRaycastLayer))
        Jump(p);
}

void DrillJumpingSystem::OnDrillCollisionExit(engine::Transform* /*other*/) {
    isGrounded = false;
}

void DrillJumpingSystem::Jump(glm::vec3 collisionPoint) {
    if (!drillRb) return;
    // The push starts from this system's own object, not from the drill.
    const glm::vec3 d = transform().position() - collisionPoint;
    const float length = glm::length(d);
    // When the point coincides with this object there is no direction to normalise, so dir stays
    // zero and only the sideways force and the spin act.
    const glm::vec3 dir = length > 0.00001f ? d / length : glm::vec3(0.0f);
    auto& random = engine().random();
    const float s = random.range(-1.0f, 1.0f);
    drillRb->addForce(dir * settings->JumpForce + glm::vec3(1, 0, 0) * (s * settings->SideForce));
    AddForce(random.range(-1.0f, 1.0f));
    const glm::vec3 v = drillRb->velocity();
    // Caps the speed at 2 and keeps the direction: (3, 4, 0) has a squared length of 25, above 4,
    // and becomes (1.2, 1.6, 0).
    if (glm::dot(v, v) > 4.0f) drillRb->setVelocity(v / glm::length(v) * 2.0f);
}

void DrillJumpingSystem::AddForce(float side) {
    drillRb->addTorque(glm::vec3(0, 0, 1) * (settings->AngularPushForce * side));
}

}  // namespace drill
