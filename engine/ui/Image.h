#pragma once
// A sprite (by name) tinted by a colour, optionally drawn only in part: fillAmount 0..1 of the
// rectangle along fillDirection (progress bars, radial timers).

#include <string>

#include <glm/glm.hpp>

#include "engine/ui/Widget.h"

namespace engine {

enum class FillDirection {
    LeftToRight,
    RightToLeft,
    BottomToTop,
    TopToBottom,
    Radial,  // clockwise from twelve o'clock
};

class Image : public Cloneable<Image, Widget> {
public:
    Image() = default;
    explicit Image(Rect r) { rect = r; }

    std::string sprite;  // empty: a plain coloured rectangle
    glm::vec4 color{1.0f};
    FillDirection fillDirection = FillDirection::LeftToRight;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);

    // The filled part of worldRect() for the linear directions (the whole rect for Radial).
    Rect filledRect() const;

    WidgetKind kind() const override { return WidgetKind::Image; }

private:
    float fillAmount_ = 1.0f;
};

}  // namespace engine
