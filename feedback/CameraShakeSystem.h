#pragma once
// Shakes the virtual camera for a while on every ShakeCameraSignal. The shake is a step: the
// noise gain jumps to the configured intensity and back to 0 after the configured time; a new
// shake restarts the time.

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "framework/GameSystem.h"

namespace engine {
class VirtualCamera;
}  // namespace engine

namespace drill {

class CameraShakeSystem : public GameSystem {
public:
    // Needs CameraLoadingSystem's OnInit before it.
    void OnInit() override;
    void ShakeCamera();

private:
    engine::Routine Co_Shake();

    engine::Handle<engine::VirtualCamera> playerCamera;  // its noise stage shakes
    engine::RoutineHandle shakeCoroutine = 0;
};

}  // namespace drill
