#pragma once
// The game's mixer: mono sounds made at start-up, played on a fixed set of voices and mixed to
// stereo. The game thread asks (play, change, stop, master volume); the audio thread mixes
// (render). The two meet only through a lock-free command ring, and render() neither
// allocates nor waits, so a slow game frame never stalls the sound and the reverse.
//
//   engine::SoundId boom = mixer.addSound(engine::synth::render(recipe));  // at start-up
//   engine::VoiceId v = mixer.play(boom, 0.8f);
//   mixer.setVoice(v, 0.5f, 1.2f);  // gain and pitch follow the game
//   mixer.stop(v);                  // a short fade, no click

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/CommandQueue.h"

namespace engine {

using SoundId = std::uint16_t;
using VoiceId = std::uint32_t;  // 0: no voice
constexpr VoiceId kNoVoice = 0;

class Mixer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kVoices = 32;
    static constexpr std::size_t kMaxSounds = 128;

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Game thread. A mono sound at kSampleRate; its samples are never written again, so the
    // audio thread reads them freely. Throws std::length_error past kMaxSounds.
    SoundId addSound(std::vector<float> samples);
    std::size_t soundCount() const { return soundCount_.load(std::memory_order_acquire); }

    // Game thread; each returns at once. An unknown sound plays nothing. With every voice busy
    // the one-shot voice nearest its end gives way; with none to give, the sound is dropped.
    VoiceId play(SoundId sound, float gain = 1.0f, float pitch = 1.0f, bool loop = false);
    void setVoice(VoiceId voice, float gain, float pitch);
    void stop(VoiceId voice);  // fades out over a few milliseconds
    void stopAll();
    void setMasterVolume(float volume);  // 0..1
    float masterVolume() const { return master_; }
    // Commands refused because the ring was full (the audio thread fell far behind).
    std::uint64_t dropped() const { return dropped_; }

    // Audio thread: mixes `frames` stereo frames (left, right interleaved) into `out`.
    void render(float* out, int frames) noexcept;
    // Voices sounding at the end of the last render.
    int activeVoices() const { return activeVoices_.load(std::memory_order_relaxed); }

private:
    struct Command {
        enum class Kind : std::uint8_t { Play, Set, Stop, StopAll, Master } kind = Kind::Play;
        bool loop = false;
        VoiceId voice = kNoVoice;
        const float* data = nullptr;  // resolved on the game thread
        std::uint32_t length = 0;
        float gain = 0.0f;
        float pitch = 1.0f;
    };
    struct Voice {
        VoiceId id = kNoVoice;
        const float* data = nullptr;
        std::uint32_t length = 0;
        double position = 0.0;
        float gain = 0.0f;
        float targetGain = 0.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool stopping = false;
    };

    void send(const Command& command);
    void apply(const Command& command) noexcept;
    Voice* find(VoiceId id) noexcept;
    Voice* freeVoice() noexcept;

    // Game thread.
    std::array<std::vector<float>, kMaxSounds> sounds_;
    std::atomic<std::size_t> soundCount_{0};  // read by any thread for soundCount()
    VoiceId nextVoice_ = 1;
    float master_ = 1.0f;
    std::uint64_t dropped_ = 0;

    CommandQueue<Command, 512> commands_;

    // Audio thread.
    std::array<Voice, kVoices> voices_{};
    float masterGain_ = 1.0f;
    float masterTarget_ = 1.0f;
    std::atomic<int> activeVoices_{0};
};

}  // namespace engine
