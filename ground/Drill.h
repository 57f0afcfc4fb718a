#pragma once
// The drill: holds the parts other systems need (models, effects, body, mining circle,
// explosion trigger), reports the start and end of its physical collisions, and changes its
// looks on request.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Animator;
class GameObject;
class ParticleEffect;
class Rigidbody;
class SphereCollider;
class Transform;
struct Collision;
}  // namespace engine

namespace drill {

class DrawCircle;
struct DrillStats;

class Drill : public engine::Component {
public:
    // Parts, set by the scene builder. Each may live on an object of its own: a part that is
    // destroyed reads as null.
    struct Parts {
        engine::Handle<engine::SphereCollider> explosionCollider;  // a trigger on its own object
        engine::Handle<engine::Animator> animator;
        engine::Handle<engine::Transform> modelsHolder;
        // 0 = base model, k + 1 = mining level k
        std::vector<engine::Handle<engine::GameObject>> models;
        std::vector<engine::Handle<engine::ParticleEffect>> upgradeEffects;  // by UpgradeType
        engine::Handle<engine::ParticleEffect> miningVfx;
        engine::Handle<engine::Rigidbody> rigidbody;
        engine::Handle<DrawCircle> mineCircle;
    };
    Parts parts;

    engine::Animator* Animator() const { return parts.animator; }
    engine::Transform* ModelsHolder() const { return parts.modelsHolder; }
    // The parts as plain pointers, read now: a destroyed one is null.
    std::vector<engine::GameObject*> Models() const {
        return {parts.models.begin(), parts.models.end()};
    }
    std::vector<engine::ParticleEffect*> UpgradeEffects() const {
        return {parts.upgradeEffects.begin(), parts.upgradeEffects.end()};
    }
    engine::ParticleEffect* MiningVfx() const { return parts.miningVfx; }
    engine::Rigidbody* Rigidbody() const { return parts.rigidbody; }
    DrawCircle* MineCircle() const { return parts.mineCircle; }

    // The very object held by the player record, so upgrades apply at once.
    drill::DrillStats* DrillStats = nullptr;

    engine::Event<const engine::Collision&> OnCollisionEnterEvent;
    engine::Event<engine::Transform*> OnCollisionExitEvent;

    void Disable();
    void EnableExplosionCollider();
    void SetExplosionColliderSize(float radius);
    void UpdateDrillModel(int modelId);

    glm::vec3 CollisionPoint() const { return collisionPoint; }

    void onCollisionEnter(const engine::Collision& collision) override;
    void onCollisionExit(const engine::Collision& collision) override;

private:
    glm::vec3 collisionPoint{0.0f};
};

}  // namespace drill
