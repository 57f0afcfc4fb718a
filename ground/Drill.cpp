/*
 * Passes the drill's collisions on to listeners and switches its parts when other systems ask. A
 * collision that has contacts updates the stored point before the event is raised, so a listener
 * that asks for CollisionPoint gets the new value.
 */
#include "ground/Drill.h"

#include "engine/anim/ParticleEffect.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"

namespace drill {

void Drill::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.contacts.empty()) collisionPoint = collision.contacts.front().point;
    if (OnCollisionEnterEvent.hasListeners()) OnCollisionEnterEvent.raise(collision);
    if (parts.miningVfx) parts.miningVfx->play();
}

void Drill::onCollisionExit(const engine::Collision& collision) {
    if (OnCollisionExitEvent.hasListeners()) OnCollisionExitEvent.raise(collision.transform);
}

void Drill::Disable() {
    for (engine::GameObject* model : parts.models)
        if (model) model->setActive(false);
}

void Drill::EnableExplosionCollider() {
    if (!parts.explosionCollider) return;
    // Detection over the next physics step belongs to the explosion's own component, which
    // starts its routine when its object is switched on.
    parts.explosionCollider->gameObject().setActive(true);
}

void Drill::SetExplosionColliderSize(float radius) {
    if (parts.explosionCollider) parts.explosionCollider->setRadius(radius);
}

void Drill::UpdateDrillModel(int modelId) {
    if (modelId < 0) return;  // -1: no mining level bought
    const int m = static_cast<int>(parts.models.size());
    if (m < 2) return;
    // Level k hides model k and shows model k + 1, clamped to the last pair. With four models,
    // level 0 swaps 0 for 1, and level 5 gives k = 2, which swaps 2 for 3. With one model k would
    // be -1, hence the return above.
    const int k = modelId < m - 1 ? modelId : m - 2;
    if (engine::GameObject* old = parts.models[static_cast<std::size_t>(k)]) old->setActive(false);
    if (engine::GameObject* now = parts.models[static_cast<std::size_t>(k + 1)])
        now->setActive(true);
}

}  // namespace drill
