#pragma once
// The settings screen: a button that opens and closes the settings panel, and in the panel two
// switches, vibrations and sound, each showing its state by its picture.

#include <string>

#include "engine/core/Event.h"
#include "framework/UIScreen.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace drill {

class SettingsUI : public UIScreen {
public:
    // Set by the scene builder.
    engine::GameObject* settings = nullptr;  // the panel, shown or hidden as a whole
    engine::Button* settingsButton = nullptr;
    engine::Button* hapticButton = nullptr;  // its own Image shows the state
    std::string hapticOn = "haptic_on";      // sprite names of the two pictures
    std::string hapticOff = "haptic_off";
    engine::Button* soundButton = nullptr;  // its own Image shows the state
    std::string soundOn = "sound_on";
    std::string soundOff = "sound_off";

    engine::Event<> OnSettingsButtonClick;
    engine::Event<> OnHapticButtonClick;
    engine::Event<> OnSoundButtonClick;

    void Subscribe() override;

    // Shows the panel if it is hidden, hides it if it is shown.
    void ToggleSettings();
    // Shows the given state on the haptic button; flips nothing.
    void ToggleHaptic(bool isEnabled);
    // Shows the given state on the sound button.
    void ShowSound(bool isEnabled);

private:
    void SendSettingsButtonClickEvent();
    void SendHapticButtonClickEvent();
};

}  // namespace drill
