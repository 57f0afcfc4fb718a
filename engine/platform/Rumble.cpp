/*
 * Walks SDL's haptic devices in index order and wraps the first that can rumble. The open device
 * passes to the returned object, which closes it before giving back the haptic subsystem
 * reference; the paths that return null keep neither.
 */
#include "engine/platform/Rumble.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr float kStrength = 0.5f;  // 0..1
constexpr Uint32 kLengthMs = 120;

class Rumble : public HapticDevice {
public:
    explicit Rumble(SDL_Haptic* device) : device_(device) {}
    ~Rumble() override {
        SDL_HapticClose(device_);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    Rumble(const Rumble&) = delete;
    Rumble& operator=(const Rumble&) = delete;

    void vibrate() override { SDL_HapticRumblePlay(device_, kStrength, kLengthMs); }

private:
    SDL_Haptic* device_;
};

}  // namespace

std::unique_ptr<HapticDevice> openRumble(Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        log.info(std::string("Haptics: no rumble (") + SDL_GetError() + ")");
        return nullptr;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        if (!device) continue;
        // SDL plays simple rumbles only after SDL_HapticRumbleInit has succeeded; a device that
        // fails either test is closed and the next index is tried.
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
            const char* name = SDL_HapticName(i);
            log.info(std::string("Haptics: rumble on ") + (name ? name : "a haptic device"));
            return std::make_unique<Rumble>(device);
        }
        SDL_HapticClose(device);
    }
    // Balances the init above, as no Rumble exists here to do it on destruction.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    log.info("Haptics: no device that can rumble; vibrations are only counted");
    return nullptr;
}

}  // namespace engine
