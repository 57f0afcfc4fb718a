#pragma once
// A zone of the ground that reports the drill (or any of its child colliders) entering it.

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace drill {

class MineableZoneTrigger : public engine::Component {
public:
    std::int32_t meshId = 0;  // set by the scene builder: the number the zone reports

    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace drill
