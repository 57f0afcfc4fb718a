/*
 * Plays the settings window through the running game: clicks by object path, then reads the
 * pictures, the mixer and the vibration count. Two of the tests relaunch to see whether a switch
 * was kept. The haptic switch lives in the player record, the sound switch under a key of its own
 * in the preference store.
 */
#include "feedback/SettingsSystem.h"

#include <gtest/gtest.h>

#include "data/records/PlayerData.h"
#include "data/signals/ProjectSignals.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/haptics/Haptics.h"
#include "engine/signals/SignalBus.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/UI.h"
#include "tests/support/GameFixture.h"

namespace drill {
namespace {

class Settings : public testing_support::GameFixture {
protected:
    // Fails on a button that is inactive or not interactable, so the window has to be open before
    // a switch in it is clicked. The ASSERT leaves this function only; the calling test runs on.
    void click(const std::string& path) {
        std::string why;
        ASSERT_TRUE(engine::UI::of(engine()).clickByPath(path, &why)) << path << ": " << why;
    }
    // Reads the window's own flag, whatever the state of its parents. The lookup has to find the
    // window while it is inactive too.
    bool windowShown() {
        return engine().scene().find("Canvas/SettingsUI/Panel/Window")->activeSelf();
    }
    std::string picture(const std::string& toggle) {
        return engine()
            .scene()
            .find("Canvas/SettingsUI/Panel/Window/" + toggle)
            ->getComponent<engine::Image>()
            ->sprite;
    }
    std::string hapticPicture() { return picture("Haptic"); }
    float masterVolume() { return engine::Audio::of(engine()).mixer().masterVolume(); }
    // Vibrations felt for one VibrateSignal.
    std::uint64_t vibrationsOfOneSignal() {
        auto& haptics = engine::Haptics::of(engine());
        // The counter keeps running, so the result is the difference: 1 with haptics on, 0 with
        // them off.
        const std::uint64_t before = haptics.vibrations();
        engine::SignalBus::of(engine()).get<VibrateSignal>().dispatch();
        return haptics.vibrations() - before;
    }
};

TEST_F(Settings, TheHapticSwitchIsSavedAtOnceAndSurvivesARestart) {
    start();
    EXPECT_EQ(hapticPicture(), "haptic_on");
    EXPECT_EQ(vibrationsOfOneSignal(), 1u);

    click("Canvas/SettingsUI/Panel/Settings");
    click("Canvas/SettingsUI/Panel/Window/Haptic");
    EXPECT_EQ(hapticPicture(), "haptic_off");
    EXPECT_EQ(vibrationsOfOneSignal(), 0u);

    // Nothing asks for a save between the click and the relaunch, so the click itself must have
    // stored the choice.
    relaunch();
    EXPECT_FALSE(Bootstrap::Instance()->PlayerData()->hapticEnabled);
    EXPECT_EQ(hapticPicture(), "haptic_off");
    EXPECT_EQ(vibrationsOfOneSignal(), 0u);

    // The window is closed again after a relaunch, so it has to be opened once more.
    click("Canvas/SettingsUI/Panel/Settings");
    click("Canvas/SettingsUI/Panel/Window/Haptic");
    EXPECT_EQ(hapticPicture(), "haptic_on");
    EXPECT_EQ(vibrationsOfOneSignal(), 1u);
}

TEST_F(Settings, TheSoundSwitchIsKeptUnderItsOwnKeyAndMutesTheMixer) {
    start();
    EXPECT_EQ(picture("Sound"), "sound_on");
    EXPECT_EQ(masterVolume(), 1.0f);

    click("Canvas/SettingsUI/Panel/Settings");
    click("Canvas/SettingsUI/Panel/Window/Sound");
    EXPECT_EQ(picture("Sound"), "sound_off");
    EXPECT_EQ(masterVolume(), 0.0f);
    EXPECT_EQ(session->store().getString(SettingsSystem::kSoundKey), "0");
    EXPECT_TRUE(Bootstrap::Instance()->PlayerData()->hapticEnabled);  // the record is untouched

    relaunch();
    EXPECT_EQ(picture("Sound"), "sound_off");
    // Checked before any click: the stored choice must be applied to the mixer at start-up, not
    // just shown in the picture.
    EXPECT_EQ(masterVolume(), 0.0f);
    click("Canvas/SettingsUI/Panel/Settings");
    click("Canvas/SettingsUI/Panel/Window/Sound");
    EXPECT_EQ(masterVolume(), 1.0f);
    EXPECT_EQ(session->store().getString(SettingsSystem::kSoundKey), "1");
}

TEST_F(Settings, TwoPressesOfTheSettingsButtonLeaveThePanelAsItWas) {
    start();
    EXPECT_FALSE(windowShown());
    click("Canvas/SettingsUI/Panel/Settings");
    EXPECT_TRUE(windowShown());
    click("Canvas/SettingsUI/Panel/Settings");
    EXPECT_FALSE(windowShown());
}

}  // namespace
}  // namespace drill
