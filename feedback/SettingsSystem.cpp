#include "feedback/SettingsSystem.h"

#include "data/records/PlayerData.h"
#include "framework/Bootstrap.h"

namespace drill {

void SettingsSystem::OnInit() {
    keep(screen->OnSettingsButtonClick.add([this] { ToggleSettings(); }));
    keep(screen->OnHapticButtonClick.add([this] { ToggleHaptic(); }));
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

}  // namespace drill
