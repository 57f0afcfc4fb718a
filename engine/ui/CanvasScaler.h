#pragma once
// Scales every widget below it from the resolution the screens were composed for to the real
// screen: positions, sizes and text grow or shrink by one factor, the largest that keeps the
// reference rectangle inside the screen. Without a scaler, widget numbers are screen pixels.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class CanvasScaler : public Cloneable<CanvasScaler> {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};

    // Screen pixels per reference pixel for the current screen.
    float scaleFactor() const;
};

}  // namespace engine
