#pragma once
// One short vibration per VibrateSignal, while the player's haptic setting is on.

#include "framework/GameSystem.h"

namespace drill {

class VibrationSystem : public GameSystem {
public:
    void OnInit() override;
    void Vibrate();
};

}  // namespace drill
