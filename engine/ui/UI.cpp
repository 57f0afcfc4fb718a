/*
 * Turns pointer input into button clicks in two steps: the press remembers the button under the
 * pointer, and the release clicks it only if the same button is still the target. Scripts reach
 * the same click through an object path, without a hit test, so a button covered by another widget
 * can still be clicked that way. Both routes raise onPress after the button's own event.
 */
#include "engine/ui/UI.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

UI& UI::of(Engine& e) {
    return e.service<UI>();
}

namespace {

// Button::interactable is not consulted here: a button switched off by its own flag is still hit,
// so its click() can raise onRefused, while one switched off by a group is passed over.
bool takesClicks(const Widget& w) {
    return w.raycastTarget && w.isActiveAndEnabled() &&
           CanvasGroup::blocksRaycastsAt(w.gameObject()) &&
           CanvasGroup::interactableAt(w.gameObject());
}

}  // namespace

Widget* UI::topWidgetAt(glm::vec2 p) const {
    Widget* top = nullptr;
    // Widgets come in draw order, so the last match is the one drawn on top; the loop must not
    // stop at the first.
    for (Widget* w : engine_->scene().findObjectsOfType<Widget>())
        if (takesClicks(*w) && w->worldRect().contains(p)) top = w;
    return top;
}

bool UI::pointerOverWidget() const {
    return topWidgetAt(engine_->input().pointerPosition()) != nullptr;
}

Button* UI::clickTargetAt(glm::vec2 p) const {
    Widget* top = topWidgetAt(p);
    // A top widget with no Button on it or above it gives null, so it blocks any button beneath
    // it.
    return top ? top->gameObject().getComponentInParent<Button>() : nullptr;
}

void UI::beforeUpdate() {
    const Input& in = engine_->input();
    if (in.pointerWentDown()) pressed_ = clickTargetAt(in.pointerPosition());
    // Not an else: a press and release seen in the same frame still make a click.
    if (in.pointerWentUp()) {
        Button* pressed = pressed_;
        // Forgotten before listeners run and wherever the release lands, so one press gives at
        // most one click.
        pressed_ = nullptr;
        if (pressed && clickTargetAt(in.pointerPosition()) == pressed) {
            const bool clicked = pressed->click();
            onPress.raise(*pressed, clicked);
        }
    }
}

void UI::objectDestroyed(GameObject& object) {
    // Without this, a release could match and click a button that no longer exists.
    if (pressed_ && &pressed_->gameObject() == &object) pressed_ = nullptr;
}

bool UI::clickByPath(const std::string& path, std::string* whyNot) {
    auto fail = [&](std::string reason) {
        if (whyNot) *whyNot = std::move(reason);
        return false;
    };
    GameObject* object = engine_->scene().find(path);
    if (!object) return fail("no object at path '" + path + "'");
    if (!object->activeInHierarchy()) return fail("'" + path + "' is inactive");
    Button* button = object->getComponent<Button>();
    if (!button) return fail("'" + path + "' has no Button");
    if (!button->enabled()) return fail("the Button on '" + path + "' is disabled");
    if (!button->isInteractable()) return fail("'" + path + "' is not interactable");
    if (!CanvasGroup::blocksRaycastsAt(*object))
        return fail("'" + path + "' is under a CanvasGroup that lets clicks through");
    button->click();
    onPress.raise(*button, true);
    return true;
}

std::vector<UI::DrawItem> UI::drawList() const {
    std::vector<DrawItem> items;
    for (const Widget* w : engine_->scene().findObjectsOfType<Widget>()) {
        if (!w->enabled()) continue;
        items.push_back({w, w->kind(), w->worldRect(), w->effectiveAlpha()});
    }
    return items;
}

}  // namespace engine
