#pragma once
// A marker of the drawn route. Its trigger reports the drill touching it, so the drill's
// movement knows which point to start from.

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace drill {

class PathPoint : public engine::Cloneable<PathPoint> {
public:
    // Set on the template.
    engine::Collider* collider = nullptr;

    int Id = 0;

    void EnableCollider();
    void DisableCollider();

    void onTriggerEnter(engine::Collider& other) override;
    void remapReferences(const engine::CloneMap& map) override;
};

}  // namespace drill
