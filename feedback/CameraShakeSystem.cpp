/*
 * Turns a shake signal into a few frames of camera noise. The listener starts a routine that
 * rewrites the noise gains each frame until the time is up, then puts them back to rest.
 */
#include "feedback/CameraShakeSystem.h"

#include <algorithm>
#include <stdexcept>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/render/Noise.h"
#include "engine/render/VirtualCamera.h"
#include "engine/signals/SignalBus.h"

namespace drill {

void CameraShakeSystem::OnInit() {
    if (!game->mainVirtualCamera)
        throw std::runtime_error(
            "CameraShakeSystem: GameData has no virtual camera; CameraLoadingSystem must be "
            "initialised before it");
    playerCamera = game->mainVirtualCamera;
    engine::SignalBus::of(engine()).get<ShakeCameraSignal>().addListener(
        this, &CameraShakeSystem::ShakeCamera, 0);
}

void CameraShakeSystem::ShakeCamera() {
    // Two routines at once would both write the amplitude, and the first to end would silence the
    // other.
    if (shakeCoroutine) stopRoutine(shakeCoroutine);
    shakeCoroutine = startRoutine(Co_Shake());
}

engine::Routine CameraShakeSystem::Co_Shake() {
    if (!playerCamera) co_return;
    // Hardest at the blast, dying away over the shake's time: a kick, not a wobble.
    const float length = std::max(config->CameraShakeTime, 1e-3f);
    playerCamera->noise().frequencyGain = config->CameraShakeFrequency;
    for (float t = 0.0f; t < length && playerCamera; t += engine().clock().deltaTime()) {
        // The time is at least 0.001, so this never divides by zero. Halfway through, left is 0.5
        // and the amplitude a quarter of the configured intensity.
        const float left = 1.0f - t / length;
        playerCamera->noise().amplitudeGain = config->CameraShakeIntensity * left * left;
        co_await engine::nextFrame();
    }
    if (playerCamera) {
        playerCamera->noise().amplitudeGain = 0.0f;
        playerCamera->noise().frequencyGain = 1.0f;
    }
}

}  // namespace drill
