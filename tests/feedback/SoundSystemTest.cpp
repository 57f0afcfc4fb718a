// The game's sound over one whole scripted dig, mixed headless into a buffer: the explosion is
// heard at the frame the drill blows up, and nothing at all is heard with the sound switched off.

#include "feedback/SoundSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/ScenarioScript.h"
#include "data/signals/ProjectSignals.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/signals/SignalBus.h"
#include "engine/storage/PreferenceStore.h"
#include "feedback/GameSounds.h"
#include "feedback/SettingsSystem.h"
#include "tests/support/GameFixture.h"

namespace drill {
namespace {

class Sound : public testing_support::GameFixture {
protected:
    // Plays scenarios/whole_dig.txt with the mix captured; returns the game time of the blast.
    std::optional<double> playWholeDig() {
        engine::Audio::of(engine()).setCapture(true);
        std::optional<double> blast;
        engine::SignalBus::of(engine()).get<ExplodeDrillSignal>().addListener(
            [&] { blast = engine().clock().time(); });
        HeadlessRun run;
        run.scenario =
            ScenarioScript::load(std::string(DRILL_SOURCE_DIR) + "/scenarios/whole_dig.txt");
        EXPECT_EQ(runHeadless(*session, run), 0);
        return blast;
    }
    const std::vector<float>& mix() { return engine::Audio::of(engine()).captured(); }
    // Root mean square of the left channel over [from, from + seconds).
    float loudness(double from, double seconds) {
        const auto& m = mix();
        const auto first =
            static_cast<std::size_t>(std::max(0.0, from) * engine::Mixer::kSampleRate);
        const auto count = static_cast<std::size_t>(seconds * engine::Mixer::kSampleRate);
        double sum = 0.0;
        std::size_t n = 0;
        for (std::size_t i = first; i < first + count && 2 * i < m.size(); ++i, ++n)
            sum += static_cast<double>(m[2 * i]) * m[2 * i];
        return n ? static_cast<float>(std::sqrt(sum / n)) : 0.0f;
    }
};

// The effects are made beside the game thread and added later, to a mixer that may already hold
// other sounds: each one is then named by the mixer's id, none by its place in the making.
TEST(GameSoundsMadeBeside, EverySoundIsNamedByTheMixerThatHoldsIt) {
    engine::Mixer mixer;
    const engine::SoundId other = mixer.addSound({0.5f, 0.25f});
    const GameSounds s = GameSounds::add(mixer, GameSounds::make(3));
    std::vector<engine::SoundId> ids = {
        s.drillLoop, s.lifetimeTick, s.lifetimeLastTick, s.explosion, s.tallyPanel, s.tallyCount,
        s.coin,      s.purchase,     s.refused,          s.launch,    s.finish,     s.click};
    ASSERT_EQ(s.ore.size(), 3u);
    ids.insert(ids.end(), s.ore.begin(), s.ore.end());
    EXPECT_EQ(mixer.soundCount(), ids.size() + 1);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "two effects share an id";
    for (engine::SoundId id : ids) {
        EXPECT_NE(id, other);
        EXPECT_LT(id, mixer.soundCount());
    }
}

// Sounds begun early (by the window) for the kinds the game turns out to have are the ones made
// on the spot; begun for other kinds, or not begun at all, the right ones are still taken.
TEST(SoundMaking, WhatIsTakenIsMadeForTheKindsAskedFor) {
    const GameSounds::Made expected = GameSounds::make(3);
    for (const int started : {3, 5, -1}) {
        engine::Engine engine;
        SoundMaking& making = SoundMaking::of(engine);
        if (started >= 0) making.start(started);
        const GameSounds::Made made = making.take(3);
        EXPECT_EQ(made.ids.ore.size(), 3u) << "started for " << started;
        EXPECT_TRUE(made.samples == expected.samples) << "started for " << started;
        EXPECT_FALSE(making.finished()) << "taken once";
    }
}

TEST_F(Sound, TheExplosionBurstsOutAtTheBlastFrame) {
    const std::optional<double> blast = playWholeDig();
    ASSERT_TRUE(blast);
    // The drill digs audibly before it blows up: its loop and the ore it mines.
    EXPECT_GT(loudness(2.0, 3.0), 0.01f);
    const float before = loudness(*blast - 0.5, 0.45);
    const float burst = loudness(*blast, 0.3);
    EXPECT_GT(burst, 0.15f);
    EXPECT_GT(burst, 3.0f * before) << "before " << before << ", burst " << burst;
    // The boom starts within a frame of the blast, not later.
    EXPECT_GT(loudness(*blast, 1.0 / 30.0), 2.0f * before);
}

TEST_F(Sound, WithTheSoundSwitchedOffTheWholeDigIsSilent) {
    session->store().setString(SettingsSystem::kSoundKey, "0");
    ASSERT_TRUE(playWholeDig());
    ASSERT_GT(mix().size(), 2u * 20 * engine::Mixer::kSampleRate);  // the mixer still ran
    EXPECT_TRUE(std::all_of(mix().begin(), mix().end(), [](float s) { return s == 0.0f; }));
}

}  // namespace
}  // namespace drill
