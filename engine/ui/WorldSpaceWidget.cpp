#include "engine/ui/WorldSpaceWidget.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widget.h"

namespace engine {

void WorldSpaceWidget::follow() {
    Widget* widget = gameObject().getComponent<Widget>();
    if (!camera) camera = scene().findObjectOfType<Camera>();
    if (!widget || !camera) return;
    const glm::vec3 screen = camera->worldToScreenPoint(transform().position());
    // The widget's (x, y) is measured from its anchor point in the parent rectangle.
    Rect parentRect;
    const GameObject* parent = gameObject().parent();
    if (const Widget* p = parent ? parent->getComponentInParent<Widget>() : nullptr) {
        parentRect = p->worldRect();
    } else {
        const ScreenSize s = engine().screen();
        parentRect = {0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    const glm::vec2 origin = parentRect.position() + widget->anchor * parentRect.size();
    widget->rect.x = screen.x - origin.x;
    widget->rect.y = screen.y - origin.y;
}

}  // namespace engine
