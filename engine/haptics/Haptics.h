#pragma once
// Short vibrations: the game asks for a plain one, the platform's device plays it. With no
// device (headless, a desktop without a rumble device) nothing is felt, but every request is
// counted, so tests and logs can see what a run asked for.
//
//   engine.addService<engine::Haptics>();                       // once
//   engine::Haptics::of(engine).vibrate();
//   haptics.setDevice(std::make_unique<MyRumble>());           // a platform plug-in

#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"

namespace engine {

// A platform's vibration motor. Strength and length are the device's own.
class HapticDevice {
public:
    virtual ~HapticDevice() = default;
    virtual void vibrate() = 0;
};

class Haptics : public EngineService {
public:
    // The service installed on the engine; throws std::logic_error when there is none.
    static Haptics& of(Engine& engine) { return engine.service<Haptics>(); }

    // One plain vibration: counted, and played on the device if there is one.
    void vibrate();
    // Vibrations asked for since the service was made.
    std::uint64_t vibrations() const { return vibrations_; }

    // Replaces the device; null removes it.
    void setDevice(std::unique_ptr<HapticDevice> device) { device_ = std::move(device); }
    bool hasDevice() const { return device_ != nullptr; }

private:
    std::unique_ptr<HapticDevice> device_;
    std::uint64_t vibrations_ = 0;
};

}  // namespace engine
