#include "mining/Mineable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "ground/Drill.h"

namespace drill {

Mineable::Mineable(const Mineable& other)
    : Cloneable(other), parts(other.parts), Health(other.Health), Reward(other.Reward) {}

void Mineable::onTriggerEnter(engine::Collider& other) {
    // Only the drill's own collider counts: the blast sphere and anything else hung below the
    // drill carry no Drill on their own object.
    if (!other.gameObject().getComponent<Drill>()) return;
    if (OnDrillEnter.hasListeners()) OnDrillEnter.raise(this);
}

void Mineable::onTriggerExit(engine::Collider& other) {
    if (!other.gameObject().getComponent<Drill>()) return;
    if (OnDrillExit.hasListeners()) OnDrillExit.raise(this);
}

void Mineable::remapReferences(const engine::CloneMap& map) {
    parts.meshRenderer = map.mapAs(parts.meshRenderer);
    parts.meshFilter = map.mapAs(parts.meshFilter);
}

}  // namespace drill
