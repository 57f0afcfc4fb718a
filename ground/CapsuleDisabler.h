#pragma once
// The cursor marker's trigger: capsules it passes over become ready to be mined away.

#include "engine/core/Component.h"

namespace engine {
class Collider;
}

namespace drill {

class CapsuleDisabler : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace drill
