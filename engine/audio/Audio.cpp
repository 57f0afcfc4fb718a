/*
 * Runs the mixer on the game thread when no device pulls it, turning frame time into whole sample
 * frames and rendering them in chunks. With a device set, update() leaves the mixer alone, so the
 * mix has a single reader.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

namespace engine {

namespace {
// The scratch buffer holds twice this many floats, two channels per frame.
constexpr int kChunkFrames = 2048;
}

Audio::Audio() : scratch_(2 * kChunkFrames, 0.0f) {}

Audio::~Audio() {
    device_.reset();
}

void Audio::setDevice(std::unique_ptr<AudioDevice> device) {
    // The assignment destroys the old device before the new one starts, so two devices never pull
    // the mixer at once.
    device_ = std::move(device);
    if (device_) device_->start();
}

void Audio::setCapture(bool on) {
    capture_ = on;
    if (!on) captured_.clear();
}

void Audio::update(float dt) {
    if (device_) return;
    owedFrames_ += std::max(0.0f, dt) * Mixer::kSampleRate;
    auto frames = static_cast<long>(owedFrames_);
    // When 800.6 frames are owed, 800 are mixed and 0.6 waits for the next update, so the sound
    // does not drift behind game time.
    owedFrames_ -= static_cast<double>(frames);
    while (frames > 0) {
        const int n = static_cast<int>(std::min<long>(frames, kChunkFrames));
        mixer_.render(scratch_.data(), n);
        if (capture_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.begin() + 2 * n);
        frames -= n;
    }
}

}  // namespace engine
