/*
 * Moves the widget from its home position down a sine-shaped stroke that restarts after each
 * period.
 */
#include "flow/tutorial/FingerHint.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace drill {

void FingerHint::awake() {
    widget_ = gameObject().getComponent<engine::Widget>();
    if (widget_) home_ = widget_->rect;
}

void FingerHint::onEnable() {
    // Every showing starts at the top of the stroke.
    startedAt_ = engine().clock().time();
    if (widget_) widget_->rect = home_;
}

void FingerHint::update() {
    if (!widget_ || period <= 0.0f) return;
    const double elapsed = engine().clock().time() - startedAt_;
    // With period 1.8 and 2.25 s elapsed, 0.45 s remain and t is 0.25: full sway to one side, a
    // quarter of the travel down.
    const float t = static_cast<float>(std::fmod(elapsed, static_cast<double>(period)) / period);
    constexpr float kTurn = 6.2831853f;
    widget_->rect.x = home_.x + sway * std::sin(t * kTurn);
    widget_->rect.y = home_.y + travel * t;
}

}  // namespace drill
