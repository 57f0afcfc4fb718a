/*
 * Passes a click on only from an active, enabled button: a non-interactable one raises onRefused,
 * an inactive or disabled one raises nothing.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Button::isInteractable() const {
    return interactable && CanvasGroup::interactableAt(gameObject());
}

bool Button::click() {
    if (!isActiveAndEnabled()) return false;
    if (!isInteractable()) {
        onRefused.raise();
        return false;
    }
    onClick.raise();
    return true;
}

}  // namespace engine
