#include "feedback/SettingsSystem.h"

#include "data/records/PlayerData.h"
#include "framework/Bootstrap.h"

namespace drill {

void SettingsSystem::OnInit() {
    subscribedTo_ = screen;
    settingsListener_ = screen->OnSettingsButtonClick.add([this] { ToggleSettings(); });
    hapticListener_ = screen->OnHapticButtonClick.add([this] { ToggleHaptic(); });
    screen->ToggleHaptic(player->hapticEnabled);
}

void SettingsSystem::ToggleSettings() {
    screen->ToggleSettings();
}

void SettingsSystem::ToggleHaptic() {
    player->hapticEnabled = !player->hapticEnabled;
    screen->ToggleHaptic(player->hapticEnabled);
    Bootstrap::Instance()->SaveGame();
}

void SettingsSystem::onDestroy() {
    // The screen may go first when the scene is unloaded; it is then no longer registered.
    if (subscribedTo_ && subscribedTo_->alive()) {
        subscribedTo_->OnSettingsButtonClick.remove(settingsListener_);
        subscribedTo_->OnHapticButtonClick.remove(hapticListener_);
    }
    subscribedTo_ = nullptr;
    GameSystem::onDestroy();
}

}  // namespace drill
