#include "feedback/CameraShakeSystem.h"

#include <stdexcept>

#include "data/config/GameConfig.h"
#include "data/records/GameData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/core/Engine.h"
#include "engine/render/Noise.h"
#include "engine/render/VirtualCamera.h"
#include "engine/signals/SignalBus.h"
#include "framework/Bootstrap.h"

namespace drill {

engine::SignalBus* CameraShakeSystem::Bus() {
    const Bootstrap* bootstrap = Bootstrap::Instance();
    if (bootstrap && bootstrap->signalBus) return bootstrap->signalBus;
    return engine().findService<engine::SignalBus>();
}

void CameraShakeSystem::OnInit() {
    if (!game->mainVirtualCamera)
        throw std::runtime_error(
            "CameraShakeSystem: GameData has no virtual camera; CameraLoadingSystem must be "
            "initialised before it");
    playerCameraPerlin = &game->mainVirtualCamera->noise();
    engine::SignalBus* bus = Bus();
    if (!bus) throw std::runtime_error("CameraShakeSystem: no signal bus is installed");
    bus->get<ShakeCameraSignal>().addListener(this, &CameraShakeSystem::ShakeCamera, 0);
    subscribedTo_ = bus;
}

void CameraShakeSystem::ShakeCamera() {
    if (shakeCoroutine) stopRoutine(shakeCoroutine);
    shakeCoroutine = startRoutine(Co_Shake());
}

engine::Routine CameraShakeSystem::Co_Shake() {
    playerCameraPerlin->amplitudeGain = config->CameraShakeIntensity;
    co_await engine::waitSeconds(config->CameraShakeTime);
    playerCameraPerlin->amplitudeGain = 0.0f;
}

void CameraShakeSystem::onDestroy() {
    GameSystem::onDestroy();
    // The bus outlives the scene: a listener left behind would call a destroyed system.
    if (subscribedTo_ && subscribedTo_->has<ShakeCameraSignal>())
        subscribedTo_->get<ShakeCameraSignal>().removeListener(this,
                                                               &CameraShakeSystem::ShakeCamera);
    subscribedTo_ = nullptr;
}

}  // namespace drill
