#pragma once
// The mixer's output through SDL's audio: 48 kHz stereo floats (SDL converts for a card that
// wants another format), pulled by SDL's audio thread in blocks of about 10 ms.
//
//   if (auto out = engine::openAudioOutput(log, audio.mixer())) audio.setDevice(std::move(out));

#include <memory>

#include "engine/audio/Audio.h"

namespace engine {

class Log;

// Null (with one log line) when the platform has no sound output; the mixer then runs silent.
std::unique_ptr<AudioDevice> openAudioOutput(Log& log, Mixer& mixer);

}  // namespace engine
