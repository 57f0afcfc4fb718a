#pragma once
// Makes the drill's body bounce: when it strikes ground that does not carry the path mark, and
// whenever it comes to rest, it is pushed away with a force, a random sideways kick and a random
// spin, and its speed is capped. Acts only through physics, so only a simulated body bounces.

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "framework/GameSystem.h"

namespace engine {
class Rigidbody;
class Transform;
struct Collision;
}  // namespace engine

namespace drill {

class Drill;
struct DrillJumpingSettings;

class DrillJumpingSystem : public GameSystem {
public:
    void DeclareInjections(Injections& in) override;
    void OnInit() override;
    void OnUpdate() override;

    void OnDrillCollisionEnter(const engine::Collision& collision);
    void OnDrillCollisionExit(engine::Transform* other);
    // Leaves the drill's events: the drill may outlive this system.

    bool IsGrounded() const { return isGrounded; }

private:
    void Jump(glm::vec3 collisionPoint);
    void AddForce(float side);

    bool isGrounded = false;
    // Filled only by injection (an extra asset of the injection installer).
    DrillJumpingSettings* settings = nullptr;
    engine::Handle<engine::Rigidbody> drillRb;
    engine::Handle<Drill> drill;
};

}  // namespace drill
