/*
 * Counts each vibration request before passing it to a device.
 */
#include "engine/haptics/Haptics.h"

namespace engine {

void Haptics::vibrate() {
    ++vibrations_;
    if (device_) device_->vibrate();
}

}  // namespace engine
