#pragma once
// The base of every screen widget: a rectangle in screen pixels (origin top-left, y down),
// placed inside the nearest ancestor widget's rectangle, or the screen when there is none.
//
// Placement: the rectangle's pivot point sits at `anchor` of the parent rectangle (0..1 in
// each axis; (0, 0) is the parent's top-left corner) moved by (x, y). With the defaults
// (anchor 0, pivot 0) (x, y) is simply the top-left corner relative to the parent. `stretch`
// makes the widget cover its parent whatever its own numbers say (full-screen tap areas,
// dimmed backgrounds).

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Half-open: the right and bottom edges belong to the neighbour.
    bool contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    glm::vec2 position() const { return {x, y}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

enum class WidgetKind { Panel, Button, Image, Text };

class Widget : public Cloneable<Widget> {
public:
    Widget() = default;
    explicit Widget(Rect r) : rect(r) {}

    Rect rect;
    glm::vec2 anchor{0.0f};
    glm::vec2 pivot{0.0f};
    bool stretch = false;
    // Takes part in hit tests; labels and decorations usually turn this off.
    bool raycastTarget = true;

    // The rectangle in screen pixels, resolved through the parent widgets and scaled by the
    // nearest CanvasScaler above (rect's numbers are then reference pixels).
    Rect worldRect() const;
    // Screen pixels per unit of rect (and of a label's font size): 1 without a CanvasScaler.
    float scaleFactor() const;
    // The pivot point in screen pixels: where the widget "is" for moves between widgets of
    // different parents (a label flying from one screen corner to another's counter).
    glm::vec2 worldPosition() const;
    // Moves the widget so that its pivot lands on a screen point, whatever its anchor and its
    // parent's rectangle. A stretched widget does not move.
    void setWorldPosition(glm::vec2 screenPoint);
    // Stacked CanvasGroup alpha of this object and its ancestors.
    float effectiveAlpha() const;

    virtual WidgetKind kind() const { return WidgetKind::Panel; }
};

}  // namespace engine
