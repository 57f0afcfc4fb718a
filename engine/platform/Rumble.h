#pragma once
// The vibration motor through SDL's rumble: the first haptic device that can rumble (a phone's
// vibrator, a gamepad). Each vibrate() plays one short, medium-strength rumble.
//
//   if (auto rumble = engine::openRumble(engine.log())) haptics.setDevice(std::move(rumble));

#include <memory>

#include "engine/haptics/Haptics.h"

namespace engine {

class Log;

// Null (with one log line) when the platform has no device that can rumble.
std::unique_ptr<HapticDevice> openRumble(Log& log);

}  // namespace engine
