/*
 * Projects the object's world position through the camera and puts the widget's pivot there, doing
 * nothing without a widget or camera.
 */
#include "engine/ui/WorldSpaceWidget.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Widget.h"

namespace engine {

void WorldSpaceWidget::follow() {
    Widget* widget = gameObject().getComponent<Widget>();
    // The camera found is kept in the field, so later calls skip the search.
    if (!camera) camera = scene().findObjectOfType<Camera>();
    if (!widget || !camera) return;
    const glm::vec3 screen = camera->worldToScreenPoint(transform().position());
    widget->setWorldPosition(glm::vec2(screen));
}

}  // namespace engine
