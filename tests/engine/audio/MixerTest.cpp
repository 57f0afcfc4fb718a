/*
 * Renders the mixer and the synthesizer into plain buffers and checks the sample values, so no
 * sound device is needed. Output is interleaved stereo: frame n has its two channels at 2n and 2n
 * + 1, which is why many indices are doubled. The mixed sounds are constant levels, so below the
 * limiter an expected sample is simply level times volume times the number of voices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"

namespace engine::testing {

namespace {

std::vector<float> mix(Mixer& mixer, int frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    mixer.render(out.data(), frames);
    return out;
}

// from and to count samples, not frames; the default to is the largest size_t, and min cuts it to
// the buffer's end.
float peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = ~std::size_t{0}) {
    float p = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

}  // namespace

TEST(Mixer, PlaysASoundOnBothChannelsAndFallsSilentAtItsEnd) {
    Mixer mixer;
    const SoundId dc = mixer.addSound(std::vector<float>(100, 0.25f));
    mixer.play(dc);
    const std::vector<float> out = mix(mixer, 200);
    EXPECT_NEAR(out[2 * 50], 0.25f, 0.01f);
    EXPECT_EQ(out[2 * 50], out[2 * 50 + 1]);
    // The sound lasts 100 frames; the check for silence starts at frame 101.
    EXPECT_EQ(peak(out, 2 * 101), 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST(Mixer, MixesSeveralVoicesAtOnceAndLimitsTheSum) {
    Mixer mixer;
    const SoundId dc = mixer.addSound(std::vector<float>(1000, 0.1f));
    mixer.play(dc);
    mixer.play(dc);
    EXPECT_NEAR(mix(mixer, 10)[0], 0.2f, 0.01f);
    EXPECT_EQ(mixer.activeVoices(), 2);
    // Forty loud voices: more than the mixer has, and far past full scale.
    for (int i = 0; i < 40; ++i) mixer.play(dc, 10.0f);
    const std::vector<float> out = mix(mixer, 10);
    EXPECT_EQ(mixer.activeVoices(), Mixer::kVoices);
    EXPECT_LE(peak(out), 1.0f);
    EXPECT_GT(peak(out), 0.9f);
}

TEST(Mixer, StoppedLoopsAndMasterVolumeFadeWithoutAStep) {
    Mixer mixer;
    const SoundId dc = mixer.addSound(std::vector<float>(480, 0.5f));
    const VoiceId loop = mixer.play(dc, 1.0f, 1.0f, true);
    std::vector<float> out = mix(mixer, 4800);  // ten times the sound's length: it loops
    EXPECT_NEAR(out.back(), 0.5f, 0.02f);
    mixer.stop(loop);
    out = mix(mixer, 4800);
    EXPECT_GT(out[0], 0.4f);  // a fade, not a cut
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(mixer.activeVoices(), 0);

    mixer.play(dc, 1.0f, 1.0f, true);
    mixer.setMasterVolume(0.0f);
    out = mix(mixer, 4800);
    EXPECT_LT(std::abs(out.back()), 1e-3f);
    EXPECT_EQ(mixer.masterVolume(), 0.0f);
}

TEST(Mixer, IgnoresUnknownSoundsAndVoices) {
    Mixer mixer;
    EXPECT_EQ(mixer.play(7), kNoVoice);
    mixer.setVoice(12345, 1.0f, 1.0f);
    mixer.stop(kNoVoice);
    EXPECT_EQ(peak(mix(mixer, 64)), 0.0f);
}

TEST(Audio, WithoutADeviceMixesEachFramesShareIntoTheCapture) {
    Audio audio;
    audio.setCapture(true);
    audio.mixer().play(audio.mixer().addSound(std::vector<float>(48000, 0.3f)));
    // 60 steps of 1/60 s make one second, so the capture holds kSampleRate frames of two samples
    // each.
    for (int i = 0; i < 60; ++i) audio.update(1.0f / 60.0f);
    EXPECT_EQ(audio.captured().size(), 2u * Mixer::kSampleRate);
    EXPECT_NEAR(audio.captured()[2 * 24000], 0.3f, 0.01f);
}

TEST(Synth, LoopsJoinWithoutAJumpAndSoundsFadeOut) {
    using synth::Layer;
    // 101.3 Hz for 0.5 s is 50.65 cycles, so a sine merely cut at the end would jump where the
    // loop restarts.
    const std::vector<float> loop =
        synth::renderLoop({Layer{.wave = synth::Wave::Sine, .frequency = 101.3f}}, 0.5f);
    ASSERT_EQ(loop.size(), static_cast<std::size_t>(Mixer::kSampleRate / 2));
    // The step from the last sample to the first is no bigger than a step inside.
    EXPECT_LT(std::abs(loop.front() - loop.back()), std::abs(loop[1] - loop[0]) * 1.5f + 1e-4f);
    // Even with decay at 0 the last sample has to be close to silence, so that the sound does not
    // end in a click.
    const std::vector<float> ping = synth::render({Layer{.seconds = 0.1f, .decay = 0.0f}});
    EXPECT_GT(peak(ping), 0.4f);
    EXPECT_LT(std::abs(ping.back()), 0.01f);
}

}  // namespace engine::testing
