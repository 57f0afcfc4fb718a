/*
 * Switches a screen's content object on and off, and flips listed elements the opposite way.
 * awake() fixes the content and the state set that TryOpenWithState checks before calling Open. On
 * destruction the screen leaves UIManager's registry.
 */
#include "framework/UIScreen.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "framework/UIManager.h"

namespace drill {

void UIScreen::awake() {
    if (getScreenFromChild) {
        engine::GameObject* content = gameObject().child(0);
        if (!content)
            throw std::runtime_error(
                typeName() + " on '" + gameObject().path() +
                "': getScreenFromChild is on but the object has no child to use as the screen's "
                "content; add one or set getScreenFromChild off and name `screen`");
        screen = content;
    }
    // Later edits to statesToOpenWith do not reach this set; repeated states collapse into one.
    statesMap = std::set<GameStateID>(statesToOpenWith.begin(), statesToOpenWith.end());
}

void UIScreen::Open() {
    for (engine::GameObject* element : elementsToHideOnOpen)
        if (element) element->setActive(false);
    if (screen) screen->setActive(true);
}

void UIScreen::Close() {
    // This list is separate from the one Open hides: an element in only that list stays hidden
    // after Close.
    for (engine::GameObject* element : elementsToShowOnHide)
        if (element) element->setActive(true);
    if (screen) screen->setActive(false);
}

void UIScreen::TryOpenWithState(GameStateID id) {
    if (shouldOpenWithState && statesMap.contains(id)) Open();
}

void UIScreen::onDestroy() {
    UIManager::Forget(this);
}

}  // namespace drill
