#include "mining/ExplosionCollider.h"

#include "data/signals/ProjectSignals.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/signals/SignalBus.h"
#include "mining/Mineable.h"

namespace drill {

ExplosionCollider::ExplosionCollider(const ExplosionCollider& other) : Cloneable(other) {}

engine::SphereCollider* ExplosionCollider::Collider() const {
    return gameObject().getComponent<engine::SphereCollider>();
}

void ExplosionCollider::onEnable() {
    // The list holds what entered since the sphere was switched on.
    mineables_.clear();
    Explode();
}

void ExplosionCollider::Explode() {
    startRoutine(Co_PhysicsWait());
}

void ExplosionCollider::onTriggerEnter(engine::Collider& other) {
    if (Mineable* piece = other.gameObject().getComponentInParent<Mineable>())
        mineables_.push_back(piece);
}

engine::Routine ExplosionCollider::Co_PhysicsWait() {
    co_await engine::nextPhysicsStep();
    // Listeners collect the pieces during the dispatch and keep no reference to the list.
    engine::SignalBus::of(engine()).get<ExplodeMineablesSignal>().dispatch(mineables_);
    mineables_.clear();
    gameObject().setActive(false);
}

}  // namespace drill
