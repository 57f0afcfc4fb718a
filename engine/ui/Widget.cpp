#include "engine/ui/Widget.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace {

Rect parentRectOf(const Widget& widget) {
    const GameObject* parent = widget.gameObject().parent();
    if (const Widget* p = parent ? parent->getComponentInParent<Widget>() : nullptr)
        return p->worldRect();
    const ScreenSize s = widget.engine().screen();
    return {0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
}

}  // namespace

Rect Widget::worldRect() const {
    const Rect parentRect = parentRectOf(*this);
    if (stretch) return parentRect;
    const glm::vec2 origin = parentRect.position() + anchor * parentRect.size() +
                             glm::vec2(rect.x, rect.y) - pivot * rect.size();
    return {origin.x, origin.y, rect.width, rect.height};
}

glm::vec2 Widget::worldPosition() const {
    const Rect r = worldRect();
    return r.position() + pivot * r.size();
}

void Widget::setWorldPosition(glm::vec2 screenPoint) {
    if (stretch) return;
    const Rect parentRect = parentRectOf(*this);
    const glm::vec2 local = screenPoint - parentRect.position() - anchor * parentRect.size();
    rect.x = local.x;
    rect.y = local.y;
}

float Widget::effectiveAlpha() const {
    return CanvasGroup::effectiveAlpha(gameObject());
}

}  // namespace engine
