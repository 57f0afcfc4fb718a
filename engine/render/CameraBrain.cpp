/*
 * Keeps a list of virtual cameras without owning them, steps the enabled ones in the late frame
 * and copies the winner's output pose to its own object.
 */
#include "engine/render/CameraBrain.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

namespace {

VirtualCamera* pickLive(const std::vector<VirtualCamera*>& cameras) {
    VirtualCamera* best = nullptr;
    // Only a strictly higher priority replaces the best: of 5, 10, 10 the second wins.
    for (VirtualCamera* v : cameras)
        if (v->enabled() && (!best || v->priority > best->priority)) best = v;
    return best;
}

}  // namespace

void CameraBrain::awake() {
    for (VirtualCamera* v : scene().findObjectsOfType<VirtualCamera>())
        if (v->isActiveAndEnabled()) add(v);
}

void CameraBrain::add(VirtualCamera* camera) {
    // A camera may be found by awake() and also sign in itself; listed twice, it would be stepped
    // twice a frame.
    if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end())
        cameras_.push_back(camera);
}

void CameraBrain::remove(VirtualCamera* camera) {
    std::erase(cameras_, camera);
}

void CameraBrain::lateUpdate() {
    const float dt = engine().clock().deltaTime();
    const std::vector<VirtualCamera*> cameras = cameras_;  // a step may switch cameras
    for (VirtualCamera* v : cameras)
        if (v->enabled()) v->step(dt);
    // Picked from the current list, not the copy, so a switch made during a step counts in this
    // frame.
    if (VirtualCamera* v = pickLive(cameras_))
        transform().setPositionAndRotation(v->outputPosition(), v->outputRotation());
}

VirtualCamera* CameraBrain::live() const {
    return pickLive(cameras_);
}

}  // namespace engine
