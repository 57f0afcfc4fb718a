#pragma once
// The widget service: routes pointer clicks to the top-most widget, clicks widgets by object
// path for scripts, and lists the widgets in draw order for the renderer.
//
// Draw order is scene order: roots in creation order, each object before its children, so a
// later widget is drawn over an earlier one and wins a hit test. A widget takes part in hit
// tests when it is active and enabled, a raycastTarget, and under no CanvasGroup that is
// not interactable or does not block raycasts. The hit widget's click goes to the nearest
// Button on it or its ancestors (a label or icon on a button clicks the button); a
// non-interactable button swallows the click.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineService.h"
#include "engine/core/Event.h"
#include "engine/ui/Widget.h"

namespace engine {

class Engine;

class Button;

// Add once: engine.addService<UI>(engine).
class UI : public EngineService {
public:
    explicit UI(Engine& engine) : engine_(&engine) {}

    static UI& of(Engine& e);

    // Every completed press on a button, by pointer or by script, and whether it clicked (false:
    // the button was not interactable). For feedback that every button shares (a click sound).
    Event<const Button&, bool> onPress;

    struct DrawItem {
        const Widget* widget;
        WidgetKind kind;
        Rect rect;    // screen pixels
        float alpha;  // stacked CanvasGroup alpha
    };

    // The top-most widget under a screen point that takes clicks, or null.
    Widget* topWidgetAt(glm::vec2 screenPoint) const;
    bool pointerOverWidget() const;

    // Clicks the Button on the object at that path if it is active, enabled and interactable
    // (its own flag and its groups). On false, `whyNot` (if given) says why.
    [[nodiscard]] bool clickByPath(const std::string& objectPath, std::string* whyNot = nullptr);

    // Active, enabled widgets in draw order.
    std::vector<DrawItem> drawList() const;

    void beforeUpdate() override;
    void sceneUnloaded() override { pressed_ = nullptr; }
    void objectDestroyed(GameObject& object) override;

private:
    Button* clickTargetAt(glm::vec2 screenPoint) const;

    Engine* engine_;
    Button* pressed_ = nullptr;  // the button the pointer went down on
};

}  // namespace engine
