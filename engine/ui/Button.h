#pragma once
// A clickable widget. The UI service raises onClick when the pointer is pressed and released
// over it while it is the top-most widget there; clickByPath raises it for scripts.

#include "engine/core/Event.h"
#include "engine/ui/Widget.h"

namespace engine {

class Button : public Cloneable<Button, Widget> {
public:
    Button() = default;
    explicit Button(Rect r) { rect = r; }
    // A copy made from a template has no listeners: they belong to the original's owners.
    Button(const Button& other) : Cloneable(other), interactable(other.interactable) {}

    Event<> onClick;
    // A press on the button while it is not interactable: nothing happens but the answer (a
    // shake, a note of what is missing).
    Event<> onRefused;
    bool interactable = true;

    // Own flag and every CanvasGroup above it.
    bool isInteractable() const;
    // Raises onClick if interactable, else onRefused; returns whether it clicked.
    bool click();

    WidgetKind kind() const override { return WidgetKind::Button; }
};

}  // namespace engine
