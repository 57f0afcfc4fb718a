/*
 * Passes button clicks on as events and draws the states it is told, holding no setting itself. A
 * listener changes the setting and then calls ToggleHaptic or ShowSound with the result. Buttons
 * that are not set are skipped.
 */
#include "feedback/SettingsUI.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace drill {

void SettingsUI::Subscribe() {
    if (settingsButton)
        keep(settingsButton->onClick.add([this] { SendSettingsButtonClickEvent(); }));
    if (hapticButton) keep(hapticButton->onClick.add([this] { SendHapticButtonClickEvent(); }));
    if (soundButton)
        keep(soundButton->onClick.add([this] {
            if (OnSoundButtonClick.hasListeners()) OnSoundButtonClick.raise();
        }));
}

void SettingsUI::SendSettingsButtonClickEvent() {
    if (OnSettingsButtonClick.hasListeners()) OnSettingsButtonClick.raise();
}

void SettingsUI::SendHapticButtonClickEvent() {
    if (OnHapticButtonClick.hasListeners()) OnHapticButtonClick.raise();
}

void SettingsUI::ToggleSettings() {
    // The panel's own active flag is the only record of open or closed, so there is no second
    // state to keep in step.
    if (settings) settings->setActive(!settings->activeSelf());
}

void SettingsUI::ToggleHaptic(bool isEnabled) {
    if (!hapticButton) return;
    // Without an Image on the button's own object, the state is simply not shown.
    if (auto* image = hapticButton->gameObject().getComponent<engine::Image>())
        image->sprite = isEnabled ? hapticOn : hapticOff;
}

}  // namespace drill

namespace drill {

void SettingsUI::ShowSound(bool isEnabled) {
    if (!soundButton) return;
    if (auto* image = soundButton->gameObject().getComponent<engine::Image>())
        image->sprite = isEnabled ? soundOn : soundOff;
}

}  // namespace drill
