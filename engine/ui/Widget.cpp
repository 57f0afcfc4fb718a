/*
 * Resolves a widget's placement to screen pixels by recursion: each rectangle is built from its
 * parent's, up to a widget with no widget above it, which uses the CanvasScaler frame or the whole
 * screen. Nothing is cached, so every call walks the ancestors again and sees current values.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {

namespace {

Rect parentRectOf(const Widget& widget) {
    // The search starts at the parent object; starting at the widget's own would find the widget
    // itself and recurse without end.
    const GameObject* parent = widget.gameObject().parent();
    if (const Widget* p = parent ? parent->getComponentInParent<Widget>() : nullptr)
        return p->worldRect();
    if (const CanvasScaler* scaler = widget.gameObject().getComponentInParent<CanvasScaler>())
        return scaler->frame();
    const ScreenSize s = widget.engine().screen();
    return {0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
}

}  // namespace

float Widget::scaleFactor() const {
    const CanvasScaler* scaler = gameObject().getComponentInParent<CanvasScaler>();
    return scaler ? scaler->scaleFactor() : 1.0f;
}

Rect Widget::worldRect() const {
    const Rect parentRect = parentRectOf(*this);
    if (stretch) return parentRect;
    const float k = scaleFactor();
    const glm::vec2 size = rect.size() * k;
    // Only the widget's own numbers are scaled, as the parent rectangle is already in screen
    // pixels. Parent {0, 0, 1000, 500}, anchor and pivot 0.5, rect {10, 20, 100, 40}, scale 2:
    // size 200x80, origin (500 + 20 - 100, 250 + 40 - 40) = (420, 250).
    const glm::vec2 origin = parentRect.position() + anchor * parentRect.size() +
                             glm::vec2(rect.x, rect.y) * k - pivot * size;
    return {origin.x, origin.y, size.x, size.y};
}

glm::vec2 Widget::worldPosition() const {
    const Rect r = worldRect();
    return r.position() + pivot * r.size();
}

void Widget::setWorldPosition(glm::vec2 screenPoint) {
    if (stretch) return;
    const Rect parentRect = parentRectOf(*this);
    // Inverse of worldRect(); the pivot cancels out because the target is the pivot point itself.
    // With the numbers there, (520, 290) gives back (10, 20).
    const glm::vec2 local =
        (screenPoint - parentRect.position() - anchor * parentRect.size()) / scaleFactor();
    rect.x = local.x;
    rect.y = local.y;
}

float Widget::effectiveAlpha() const {
    return CanvasGroup::effectiveAlpha(gameObject());
}

}  // namespace engine
