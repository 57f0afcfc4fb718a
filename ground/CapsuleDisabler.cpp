/*
 * Sets ReadyForMining on the MiningCapsule of an object entering the trigger; objects without one
 * are ignored, and nothing here resets the flag.
 */
#include "ground/CapsuleDisabler.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "ground/MiningCapsule.h"

namespace drill {

void CapsuleDisabler::onTriggerEnter(engine::Collider& other) {
    if (auto* capsule = other.gameObject().getComponent<MiningCapsule>())
        capsule->ReadyForMining = true;
}

}  // namespace drill
