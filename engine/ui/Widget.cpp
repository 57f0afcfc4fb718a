#include "engine/ui/Widget.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

Rect Widget::worldRect() const {
    Rect parentRect;
    const GameObject* parent = gameObject().parent();
    if (const Widget* p = parent ? parent->getComponentInParent<Widget>() : nullptr) {
        parentRect = p->worldRect();
    } else {
        const ScreenSize s = engine().screen();
        parentRect = {0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    if (stretch) return parentRect;
    const glm::vec2 origin = parentRect.position() + anchor * parentRect.size() +
                             glm::vec2(rect.x, rect.y) - pivot * rect.size();
    return {origin.x, origin.y, rect.width, rect.height};
}

float Widget::effectiveAlpha() const {
    return CanvasGroup::effectiveAlpha(gameObject());
}

}  // namespace engine
