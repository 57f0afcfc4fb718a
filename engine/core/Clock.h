#pragma once
// Game time, owned by the frame driver: a fixed step per frame when headless (so a run is
// exactly repeatable), real time in a window.

#include <cstdint>

namespace engine {

class Clock {
public:
    // Time at the start of the current frame, in seconds of game time.
    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool fixedStepMode() const { return fixedStepMode_; }

    void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
    // Headless: every frame lasts exactly frameStep seconds.
    void useFixedFrames(float frameStep) {
        fixedStepMode_ = true;
        frameStep_ = frameStep;
    }
    void useRealTime() { fixedStepMode_ = false; }
    float frameStep() const { return frameStep_; }

    // Frame driver only.
    void beginFrame(float realDelta) {
        ++frameCount_;
        deltaTime_ = fixedStepMode_ ? frameStep_ : (realDelta > kMaxDelta ? kMaxDelta : realDelta);
        if (fixedStepMode_)
            time_ = static_cast<double>(frameCount_ - 1) * frameStep_;
        else
            time_ += lastDelta_;
        lastDelta_ = deltaTime_;
    }

private:
    static constexpr float kMaxDelta = 0.1f;  // a stalled window must not tunnel the drill
    double time_ = 0.0;
    float deltaTime_ = 0.0f;
    float lastDelta_ = 0.0f;
    float fixedDeltaTime_ = 1.0f / 60.0f;
    float frameStep_ = 1.0f / 60.0f;
    std::uint64_t frameCount_ = 0;
    bool fixedStepMode_ = true;
};

}  // namespace engine
