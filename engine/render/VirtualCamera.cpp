/*
 * Moves a camera placement towards its follow target and mixes in the noise only when the
 * placement is read out. Enabling adds the camera to the scene's brains and disabling removes it;
 * step() then updates the transform and the noise clock together.
 */
#include "engine/render/VirtualCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/CameraBrain.h"

namespace engine {

void VirtualCamera::step(float dt) {
    if (follow) {
        const glm::vec3 own = transform().position();
        const glm::vec3 wanted = follow->position() + followOffset;
        const glm::vec3 target(followAxes.x ? wanted.x : own.x, followAxes.y ? wanted.y : own.y,
                               followAxes.z ? wanted.z : own.z);
        if (!placed_ || damping <= 0.0f) {
            transform().setPosition(target);
        } else {
            // The exponential makes the easing independent of frame length: with damping 0.5 and a
            // still target, one step of 0.5 s closes about 63% of the gap, and so do two steps of
            // 0.25 s.
            const float k = 1.0f - std::exp(-dt / damping);
            const glm::vec3 p = transform().position();
            transform().setPosition(p + (target - p) * k);
        }
        placed_ = true;
    }
    noise_.advance(dt);
}

// Inactive brains too: a brain switched off keeps its list for when it comes back.
void VirtualCamera::onEnable() {
    for (CameraBrain* brain : scene().findObjectsOfType<CameraBrain>(true)) brain->add(this);
}

void VirtualCamera::onDisable() {
    for (CameraBrain* brain : scene().findObjectsOfType<CameraBrain>(true)) brain->remove(this);
}

void VirtualCamera::snap() {
    // With placed_ cleared, step() skips the damping, and its zero dt leaves the noise clock where
    // it was.
    placed_ = false;
    step(0.0f);
}

glm::vec3 VirtualCamera::outputPosition() const {
    return transform().position() + noise_.offset().position;
}

glm::quat VirtualCamera::outputRotation() const {
    // Multiplied on the right, the shake turns the camera about its own axes rather than the
    // world's.
    return transform().rotation() * Transform::fromEuler(noise_.offset().rotationDegrees);
}

void VirtualCamera::remapReferences(const CloneMap& map) {
    if (follow) follow = &map.map(&follow->gameObject())->transform();
}

}  // namespace engine
