#pragma once
// The settings screen's behaviour: the settings button opens and closes the panel, the haptic
// button flips the player's haptic setting, shows it and saves it at once.

#include "feedback/SettingsUI.h"
#include "framework/GameSystemWithScreen.h"

namespace drill {

class SettingsSystem : public GameSystemWithScreen<SettingsUI> {
public:
    void OnInit() override;
    void ToggleSettings();
    void ToggleHaptic();
};

}  // namespace drill
