/*
 * Opens SDL's default playback device and has its audio thread pull samples straight from the
 * mixer. The device opens paused, so the callback does not run until start(). The mixer is passed
 * as a bare address in userdata and must outlive the returned device, whose destructor also gives
 * back the audio subsystem reference taken here.
 */
#include "engine/platform/AudioOutput.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr Uint16 kBlockFrames = 512;

class AudioOutput : public AudioDevice {
public:
    AudioOutput(SDL_AudioDeviceID device) : device_(device) {}
    ~AudioOutput() override {
        SDL_CloseAudioDevice(device_);  // waits for the callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void start() override { SDL_PauseAudioDevice(device_, 0); }

private:
    SDL_AudioDeviceID device_;
};

// SDL counts bytes, the mixer frames of two floats: a 4096-byte block is 4096 / 8 = 512 frames.
void pull(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->render(reinterpret_cast<float*>(stream),
                                       bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<AudioDevice> openAudioOutput(Log& log, Mixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.info(std::string("Audio: no sound output (") + SDL_GetError() +
                 "); the mixer runs silent");
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = pull;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // With 0 allowed changes SDL keeps the requested format for the callback, so pull can rely on
    // stereo floats.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        log.info(std::string("Audio: no sound output (") + SDL_GetError() +
                 "); the mixer runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    log.info(std::string("Audio: sound through ") + (driver ? driver : "SDL"));
    return std::make_unique<AudioOutput>(device);
}

}  // namespace engine
