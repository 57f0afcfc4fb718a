#pragma once
// A capsule that switches itself off when it starts touching something after the cursor
// marker has passed over it.

#include "engine/core/Component.h"

namespace drill {

class MiningCapsule : public engine::Component {
public:
    bool ReadyForMining = false;

    void onCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace drill
