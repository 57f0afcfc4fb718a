#pragma once
// Easing curves: how a tween's progress (0..1 of its duration) turns into the fraction of the
// way from the start value to the end value.

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    InOutSine,
    OutBack,  // overshoots the end a little, then settles on it
};

// The ease of every tween whose caller sets none: a smooth ease-out.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Maps progress t in [0, 1] to the eased fraction; 0 gives 0 and 1 gives exactly 1.
float evaluateEase(Ease ease, float t);

}  // namespace engine
