#pragma once
// The settings screen's behaviour: the settings button opens and closes the panel, the haptic
// button flips the player's haptic setting, shows it and saves it at once. The sound button
// does the same for sound, kept in the preference store under its own key (the player's
// record stays as it is) and applied as the mixer's master volume.

#include "feedback/SettingsUI.h"
#include "framework/GameSystemWithScreen.h"

namespace engine {
class PreferenceStore;
}  // namespace engine

namespace drill {

class SettingsSystem : public GameSystemWithScreen<SettingsUI> {
public:
    void OnInit() override;
    void ToggleSettings();
    void ToggleHaptic();
    void ToggleSound();

    // The preference key of the sound setting: "1" on, "0" off; on when absent.
    static constexpr const char* kSoundKey = "soundEnabled";
    // Set by the scene builder; without a store the setting lasts for the run only.
    engine::PreferenceStore* store = nullptr;
    bool SoundEnabled() const { return soundEnabled_; }

private:
    void ApplySound();

    bool soundEnabled_ = true;
};

}  // namespace drill
