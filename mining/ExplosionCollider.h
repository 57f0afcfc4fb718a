#pragma once
// The drill's blast sphere. Switched on by the explosion, it gathers every ore piece whose
// collider enters it during the next physics step, hands them over with ExplodeMineablesSignal,
// and switches its object off again.

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Collider;
class SphereCollider;
}  // namespace engine

namespace drill {

class Mineable;

class ExplosionCollider : public engine::Cloneable<ExplosionCollider> {
public:
    ExplosionCollider() = default;
    // A copy starts with an empty list and its own object's sphere.
    ExplosionCollider(const ExplosionCollider& other);

    engine::SphereCollider* Collider() const;
    // Pieces that entered the sphere since it was switched on; a piece reached through two of
    // its colliders is listed twice.
    const std::vector<Mineable*>& mineables() const { return mineables_; }

    // Waits one physics step, then dispatches what was gathered. Runs each time the sphere's
    // object is switched on.
    void Explode();

    void onEnable() override;
    void onTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Co_PhysicsWait();

    std::vector<Mineable*> mineables_;
};

}  // namespace drill
