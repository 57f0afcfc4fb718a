/*
 * Fits the reference rectangle into the screen with one scale for both axes and centres it. A
 * reference with a zero or negative side falls back to the whole screen at scale 1.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {
float scaleFor(ScreenSize s, glm::vec2 reference) {
    if (reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    // The smaller ratio keeps both sides inside: 1080x1920 on a 1920x1080 screen gives min(1.78,
    // 0.5625) = 0.5625, so frameFor returns {656.25, 0, 607.5, 1080}.
    return std::min(static_cast<float>(s.width) / reference.x,
                    static_cast<float>(s.height) / reference.y);
}
}  // namespace

float CanvasScaler::scaleFactor() const {
    return scaleFor(engine().screen(), referenceResolution);
}

Rect CanvasScaler::frame() const {
    return frameFor(engine().screen(), referenceResolution);
}

Rect CanvasScaler::frameFor(ScreenSize screen, glm::vec2 referenceResolution) {
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return {0, 0, w, h};
    const glm::vec2 size = referenceResolution * scaleFor(screen, referenceResolution);
    return {(w - size.x) * 0.5f, (h - size.y) * 0.5f, size.x, size.y};
}

}  // namespace engine
