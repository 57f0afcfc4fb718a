#pragma once
// The cursor marker: while the finger is down a marker object follows it over the ground.

#include <glm/glm.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/GameSystem.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace drill {

class CursorFollowingSystem : public GameSystem {
public:
    engine::Handle<engine::Transform>
        capsuleDisabler;  // the marker object, set by the scene builder

    void OnInit() override;
    void OnUpdate() override;

    bool Following() const { return followCoroutine != 0; }

private:
    engine::Routine Co_FollowCursor();

    engine::Handle<engine::Camera> cam;
    engine::RoutineHandle followCoroutine = 0;
    glm::vec3 camForwardVector{0.0f};
};

}  // namespace drill
