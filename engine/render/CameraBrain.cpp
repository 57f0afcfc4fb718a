#include "engine/render/CameraBrain.h"

#include "engine/core/Engine.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

namespace {

VirtualCamera* pickLive(const std::vector<VirtualCamera*>& cameras) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : cameras)
        if (v->enabled() && (!best || v->priority > best->priority)) best = v;
    return best;
}

}  // namespace

void CameraBrain::lateUpdate() {
    const std::vector<VirtualCamera*> cameras = scene().findObjectsOfType<VirtualCamera>();
    const float dt = engine().clock().deltaTime();
    for (VirtualCamera* v : cameras)
        if (v->enabled()) v->step(dt);
    if (VirtualCamera* v = pickLive(cameras))
        transform().setPositionAndRotation(v->outputPosition(), v->outputRotation());
}

VirtualCamera* CameraBrain::live() const {
    return pickLive(scene().findObjectsOfType<VirtualCamera>());
}

}  // namespace engine
