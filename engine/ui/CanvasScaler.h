#pragma once
// Scales every widget below it from the resolution the screens were composed for to the real
// screen: positions, sizes and text grow or shrink by one factor, the largest that keeps the
// reference rectangle inside the screen. That scaled rectangle, centred on the screen, is the
// frame the widgets below are laid out in (the world's camera shows its reference view in the
// same frame), so a window of any shape shows the screens centred over the world, not pinned to
// its left edge. Without a scaler, widget numbers are screen pixels on the whole screen.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/ui/Widget.h"

namespace engine {

class CanvasScaler : public Cloneable<CanvasScaler> {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};

    // Screen pixels per reference pixel for the current screen.
    float scaleFactor() const;
    // The reference rectangle scaled by scaleFactor(), centred on the screen, in screen pixels.
    Rect frame() const;
    // The same for any screen (the layout's arithmetic, without a scene).
    static Rect frameFor(ScreenSize screen, glm::vec2 referenceResolution);
};

}  // namespace engine
