#pragma once
// The finish line: a trigger volume that reports the drill reaching it. Anything else that
// enters (ore, path points) is ignored.

#include "engine/core/Component.h"

namespace drill {

class Finish : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace drill
