#pragma once
// Sound for the game: the mixer, and where its output goes. With a platform device (a window
// with a sound card) the device's own thread pulls the mix. With none (headless, CI, a machine
// without sound) the service mixes each frame's share itself on the game thread and throws it
// away, or keeps it when capture is on, so a test can listen to a run.
//
//   engine.addService<engine::Audio>();                    // once
//   engine::Mixer& mixer = engine::Audio::of(engine).mixer();
//   audio.setDevice(openAudioOutput(log, audio.mixer()));  // a platform plug-in

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Engine.h"

namespace engine {

// A platform's sound output. It pulls Mixer::render from its own thread from start() until it
// is destroyed.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void start() = 0;
};

class Audio : public EngineService {
public:
    Audio();
    ~Audio() override;

    // The service installed on the engine; throws std::logic_error when there is none.
    static Audio& of(Engine& engine) { return engine.service<Audio>(); }

    Mixer& mixer() { return mixer_; }

    // Replaces the device (null: mix on the game thread again) and starts the new one.
    void setDevice(std::unique_ptr<AudioDevice> device);
    bool hasDevice() const { return device_ != nullptr; }

    // With no device: keep every mixed frame (stereo, interleaved) from now on.
    void setCapture(bool on);
    const std::vector<float>& captured() const { return captured_; }

    void update(float dt) override;

private:
    Mixer mixer_;
    std::vector<float> scratch_;  // one frame's mix when there is no device
    std::vector<float> captured_;
    bool capture_ = false;
    double owedFrames_ = 0.0;  // fractions of a sample frame carried between game frames
    std::unique_ptr<AudioDevice> device_;  // last: stopped before the mixer goes
};

}  // namespace engine
