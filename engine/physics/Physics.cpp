/*
 * Forwards each service call to the one PhysicsWorld created in the constructor, so the methods
 * use world_ without a null check.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Physics& Physics::of(Engine& e) {
    return e.service<Physics>();
}

Physics::Physics() : world_(std::make_unique<PhysicsWorld>()) {}

// Defined here, where PhysicsWorld is complete: the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
Physics::~Physics() = default;

glm::vec3 Physics::gravity() const {
    return world_->gravity();
}

void Physics::setGravity(glm::vec3 g) {
    world_->setGravity(g);
}

std::optional<RaycastHit> Physics::raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                           LayerMask layers, bool hitTriggers) const {
    // The world's raycast is non-const; this compiles because unique_ptr does not pass constness
    // on to what it points to.
    return world_->raycast(origin, direction, maxDistance, layers, hitTriggers);
}

std::optional<RaycastHit> Physics::raycastWithoutGroundGrid(glm::vec3 origin, glm::vec3 direction,
                                                            float maxDistance, LayerMask layers,
                                                            bool hitTriggers) const {
    return world_->raycastGeneral(origin, direction, maxDistance, layers, hitTriggers);
}

bool Physics::groundTreeBuilt(const Collider& collider) const {
    return world_->groundTreeBuilt(collider);
}

void Physics::physicsStep(float dt) {
    // With dt at or below zero the simulation is skipped, but syncing, contact gathering and
    // callback delivery still run.
    world_->step(dt);
}

void Physics::sceneUnloaded() {
    world_->sceneUnloaded();
}

}  // namespace engine
