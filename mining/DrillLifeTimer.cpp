#include "mining/DrillLifeTimer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace drill {

namespace {
constexpr float kSwell = 0.3f;       // the dial's growth at a beat, a share of its size
constexpr float kSettleRate = 4.0f;  // beats settle in a quarter of a second
}  // namespace

void DrillLifeTimer::Warn() {
    auto* dial = gameObject().getComponent<engine::Image>();
    if (!saved_) {
        if (fillImage) {
            fillColor_ = fillImage->color;
            fillRect_ = fillImage->rect;
        }
        if (dial) {
            dialColor_ = dial->color;
            dialRect_ = dial->rect;
        }
        saved_ = true;
    }
    warning_ = true;
    beat_ = 1.0f;
    if (dial) dial->color = glm::vec4(0.35f, 0.05f, 0.05f, std::max(dialColor_.a, 0.85f));
    ApplyBeat();
}

void DrillLifeTimer::ClearWarning() {
    if (!saved_) return;
    warning_ = false;
    beat_ = 0.0f;
    if (fillImage) {
        fillImage->color = fillColor_;
        fillImage->rect = fillRect_;
    }
    if (auto* dial = gameObject().getComponent<engine::Image>()) {
        dial->color = dialColor_;
        dial->rect = dialRect_;
    }
}

void DrillLifeTimer::UpdateWarning(float dt) {
    if (!warning_ || beat_ <= 0.0f) return;
    beat_ = std::max(0.0f, beat_ - dt * kSettleRate);
    ApplyBeat();
}

void DrillLifeTimer::ApplyBeat() {
    const float s = 1.0f + kSwell * beat_;
    if (auto* dial = gameObject().getComponent<engine::Image>()) {
        // The dial's pivot is its centre: it swells in place.
        dial->rect.width = dialRect_.width * s;
        dial->rect.height = dialRect_.height * s;
    }
    if (fillImage) {
        fillImage->rect = {fillRect_.x * s, fillRect_.y * s, fillRect_.width * s,
                           fillRect_.height * s};
        // A flash towards white at the beat, then the warning red.
        fillImage->color = glm::mix(warningColor, glm::vec4(1.0f), 0.6f * beat_);
    }
}

}  // namespace drill
