#pragma once
// A handle to a running tween. It holds only an id, so it is safe to keep after the tween has
// ended (or after the Tweens service is gone): every call on a tween that is over does nothing.
// A default-constructed handle refers to no tween.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

class TweenCore;
struct TweenData;

class Tween {
public:
    Tween() = default;

    // True from creation until the tween completes or is killed (false inside its own
    // completion callback).
    bool isActive() const;
    // Stops the tween where it is; with complete, jumps to the end value and runs the
    // completion callback first.
    void kill(bool complete = false);

    Tween& setEase(Ease ease);
    // Runs once when the tween reaches its end (or is killed with complete), never when it is
    // killed without completing or dropped with its object. Replaces an earlier callback.
    Tween& onComplete(std::function<void()> callback);
    // Seconds to wait before the tween starts; its start values are taken when the wait is
    // over. Has no effect on a tween that has already started.
    Tween& setDelay(float seconds);

    std::uint64_t id() const { return id_; }

private:
    friend class Tweens;
    Tween(std::weak_ptr<TweenCore> core, std::uint64_t id) : core_(std::move(core)), id_(id) {}
    TweenData* data() const;

    std::weak_ptr<TweenCore> core_;
    std::uint64_t id_ = 0;
};

}  // namespace engine
