/*
 * Finds the row's widget on its own object at each call, and sets the picture if there is an icon.
 */
#include "mining/OreCostPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Widget.h"

namespace drill {

engine::Widget* OreCostPanel::Widget() const {
    return gameObject().getComponent<engine::Widget>();
}

void OreCostPanel::SetIcon(const std::string& picture) {
    if (icon) icon->sprite = picture;
}

}  // namespace drill
