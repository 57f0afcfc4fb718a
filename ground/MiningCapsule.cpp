/*
 * Deactivates the capsule's whole object on a collision, provided its flag is set.
 */
#include "ground/MiningCapsule.h"

#include "engine/core/GameObject.h"

namespace drill {

void MiningCapsule::onCollisionEnter(const engine::Collision& /*collision*/) {
    if (ReadyForMining) gameObject().setActive(false);
}

}  // namespace drill
