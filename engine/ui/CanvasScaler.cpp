#include "engine/ui/CanvasScaler.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

float CanvasScaler::scaleFactor() const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const ScreenSize s = engine().screen();
    return std::min(static_cast<float>(s.width) / referenceResolution.x,
                    static_cast<float>(s.height) / referenceResolution.y);
}

}  // namespace engine
