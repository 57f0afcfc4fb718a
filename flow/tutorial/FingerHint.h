#pragma once
// Moves the tutorial's finger picture along a short winding stroke, again and again, so the
// hint shows what to do: press and draw downwards.

#include "engine/core/Component.h"
#include "engine/ui/Widget.h"

namespace drill {

class FingerHint : public engine::Component {
public:
    // Set by the scene builder; screen pixels and seconds.
    float travel = 260.0f;  // downwards over one stroke
    float sway = 90.0f;     // to each side
    float period = 1.8f;    // one stroke

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    engine::Widget* widget_ = nullptr;
    engine::Rect home_;
    double startedAt_ = 0.0;
};

}  // namespace drill
