#include "feedback/CameraShakeSystem.h"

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
    if (shakeCoroutine) stopRoutine(shakeCoroutine);
    shakeCoroutine = startRoutine(Co_Shake());
}

engine::Routine CameraShakeSystem::Co_Shake() {
    if (!playerCamera) co_return;
    playerCamera->noise().amplitudeGain = config->CameraShakeIntensity;
    co_await engine::waitSeconds(config->CameraShakeTime);
    if (playerCamera) playerCamera->noise().amplitudeGain = 0.0f;
}

}  // namespace drill
