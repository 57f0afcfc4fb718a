/*
 * Walks the script with one index, next_. Instant commands run back to back before a frame, while
 * a wait or a timed move holds the script for as many frames as it lasts. pointer_ carries the
 * last position from command to command.
 */
#include "app/ScenarioPlayer.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace drill {

ScenarioPlayer::ScenarioPlayer(ScenarioScript script, engine::Engine& engine, Hooks hooks)
    : script_(std::move(script)), engine_(engine), hooks_(std::move(hooks)) {}

std::string ScenarioPlayer::where(const ScenarioCommand& c) const {
    return script_.fileName + ":" + std::to_string(c.line);
}

// Converted at each call, so a world point follows the camera as it moves. Without a hook the
// point is used as written.
glm::vec2 ScenarioPlayer::screenPoint(const ScenarioCommand& c) const {
    if (c.space == ScenarioCommand::Space::World && hooks_.worldToScreen)
        return hooks_.worldToScreen(glm::vec3(c.point, 0.0f));
    return c.point;
}

void ScenarioPlayer::runInstant(const ScenarioCommand& c) {
    using K = ScenarioCommand::Kind;
    auto& input = engine_.input();
    switch (c.kind) {
        case K::Press:
            pointer_ = screenPoint(c);
            input.press(pointer_);
            break;
        case K::Move:
            pointer_ = screenPoint(c);
            input.move(pointer_);
            break;
        case K::Release:
            // A release without a point happens where the pointer was last.
            if (c.space != ScenarioCommand::Space::None) pointer_ = screenPoint(c);
            input.release(pointer_);
            break;
        case K::Click: {
            std::string why = "no widget service";
            // A failed click is logged with the script's file and line, and the script goes on.
            if (!hooks_.click || !hooks_.click(c.path, why))
                engine_.log().warning(where(c) + ": cannot click '" + c.path + "': " + why);
            break;
        }
        case K::Wait:
            break;
    }
}

void ScenarioPlayer::beforeFrame() {
    const auto& clock = engine_.clock();
    // With a fixed step the coming frame's length is known; otherwise the clock's latest frame
    // time stands in for it.
    const double dt = clock.fixedStepMode() ? clock.frameStep() : clock.deltaTime();
    constexpr double kEpsilon = 1e-6;
    while (!finished()) {
        const ScenarioCommand& c = script_.commands[next_];
        const bool timed = c.kind == ScenarioCommand::Kind::Wait ||
                           (c.kind == ScenarioCommand::Kind::Move && c.seconds > 0.0f);
        if (!timed) {
            runInstant(c);
            ++next_;
            continue;
        }
        // Set up once per timed command; started_ is cleared when the command ends, so the next
        // one starts afresh.
        if (!started_) {
            started_ = true;
            remaining_ = c.seconds;
            elapsed_ = 0.0;
            from_ = pointer_;
        }
        if (c.kind == ScenarioCommand::Kind::Wait) {
            // Checked before subtracting: a wait of 0.1 s at 1/60 s holds six frames, and the next
            // command runs before the seventh. The tolerance absorbs rounding left by the
            // subtractions, and a zero wait costs no frame.
            if (remaining_ <= kEpsilon) {
                started_ = false;
                ++next_;
                continue;
            }
            remaining_ -= dt;
            return;
        }
        // A timed move: one straight-line step this frame.
        elapsed_ += dt;
        // The division is safe from zero, as only moves with positive seconds are timed. A move of
        // 0.05 s at 1/60 s reaches 1/3, 2/3 and then 1; the cap prevents overshoot.
        const float t = static_cast<float>(std::min(1.0, elapsed_ / c.seconds));
        pointer_ = from_ + (screenPoint(c) - from_) * t;
        engine_.input().move(pointer_);
        // The move ends on this frame, but the return below leaves the next command for the
        // following one.
        if (t >= 1.0f - 1e-6f) {
            started_ = false;
            ++next_;
        }
        return;
    }
}

}  // namespace drill
