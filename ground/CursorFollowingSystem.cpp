/*
 * Keeps a marker object under the pointer while it is held. OnInit caches the camera and its z, a
 * press starts the follow routine, and a release stops it and hides the marker. Both handles are
 * checked again on each pass, since either object may go away between frames.
 */
#include "ground/CursorFollowingSystem.h"

#include "data/records/GameData.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace drill {

void CursorFollowingSystem::OnInit() {
    cam = game->mainCamera;
    if (cam) camForwardVector = glm::vec3(0.0f, 0.0f, cam->transform().position().z);
}

void CursorFollowingSystem::OnUpdate() {
    const engine::Input& input = engine().input();
    if (input.pointerWentDown()) followCoroutine = startRoutine(Co_FollowCursor());
    if (input.pointerWentUp()) {
        if (followCoroutine != 0) {
            stopRoutine(followCoroutine);
            followCoroutine = 0;
        }
        if (capsuleDisabler) capsuleDisabler->gameObject().setActive(false);
    }
}

engine::Routine CursorFollowingSystem::Co_FollowCursor() {
    if (!capsuleDisabler || !cam) co_return;
    capsuleDisabler->gameObject().setActive(true);
    for (;;) {
        if (!capsuleDisabler || !cam) co_return;  // destroyed while the finger was down
        const glm::vec2 px = engine().input().pointerPosition();
        // Subtracting the cached vector negates the camera's z: at z = -10 the point passed is
        // (px.x, px.y, 10).
        capsuleDisabler->setPosition(
            cam->screenToWorldPoint(glm::vec3(px, 0.0f) - camForwardVector));
        co_await engine::endOfFrame();
    }
}

}  // namespace drill
