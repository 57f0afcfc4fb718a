/*
 * Connects the settings screen's buttons to the settings they change. OnInit subscribes, reads the
 * stored sound choice and shows both states; after that each toggle flips its state, shows it and
 * stores it.
 */
#include "feedback/SettingsSystem.h"

#include <exception>

#include "data/records/PlayerData.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/Bootstrap.h"

namespace drill {

void SettingsSystem::OnInit() {
    keep(screen->OnSettingsButtonClick.add([this] { ToggleSettings(); }));
    keep(screen->OnHapticButtonClick.add([this] { ToggleHaptic(); }));
    screen->ToggleHaptic(player->hapticEnabled);
    keep(screen->OnSoundButtonClick.add([this] { ToggleSound(); }));
    if (store) {
        try {
            // Only the exact text "0" turns sound off; any other stored text turns it on.
            if (auto stored = store->getString(kSoundKey)) soundEnabled_ = *stored != "0";
        } catch (const std::exception& e) {
            engine().log().warning(
                std::string("SettingsSystem: the sound setting cannot be read (") + e.what() +
                "); sound stays on");
        }
    }
    // Runs even when nothing could be read, so the picture and the mixer start out matching
    // soundEnabled_.
    ApplySound();
}

void SettingsSystem::ToggleSound() {
    soundEnabled_ = !soundEnabled_;
    // Applied before saving, so a failed write still changes the sound for this run.
    ApplySound();
    if (!store) return;
    try {
        store->setString(kSoundKey, soundEnabled_ ? "1" : "0");
    } catch (const std::exception& e) {
        engine().log().warning(std::string("SettingsSystem: the sound setting cannot be saved (") +
                               e.what() + ")");
    }
}

void SettingsSystem::ApplySound() {
    screen->ShowSound(soundEnabled_);
    if (auto* audio = engine().findService<engine::Audio>())
        audio->mixer().setMasterVolume(soundEnabled_ ? 1.0f : 0.0f);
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
