/*
 * Clamps the fill amount to 0..1 and cuts the widget's resolved screen rectangle down to that
 * share along the fill direction.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

void Image::setFillAmount(float amount) {
    fillAmount_ = amount >= 0.0f ? std::min(amount, 1.0f) : 0.0f;  // NaN reads as 0
}

Rect Image::filledRect() const {
    Rect r = worldRect();
    const float f = fillAmount_;
    switch (fillDirection) {
        case FillDirection::LeftToRight:
            r.width *= f;
            break;
        case FillDirection::RightToLeft:
            // Shifting by the empty share keeps the right edge fixed: x 10, width 200 at 0.25
            // becomes x 160, width 50.
            r.x += r.width * (1.0f - f);
            r.width *= f;
            break;
        case FillDirection::BottomToTop:
            r.y += r.height * (1.0f - f);
            r.height *= f;
            break;
        case FillDirection::TopToBottom:
            r.height *= f;
            break;
        case FillDirection::Radial:
            break;
    }
    return r;
}

}  // namespace engine
