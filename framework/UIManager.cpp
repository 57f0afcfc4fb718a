/*
 * Keeps a static registry of the scene's screens and drives it from the game state. start() fills
 * it, queues each derived screen for injection, lets it subscribe, then ties opening to state
 * entry and closing to state exit. Calls by class go through the map, while state changes and
 * CloseAllScreens walk the list.
 */
#include "framework/UIManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/Bootstrap.h"
#include "framework/InjectionItem.h"

namespace drill {

void UIManager::start() {
    std::vector<UIScreen*> found = scene().findObjectsOfType<UIScreen>();
    // Filled as a local and moved in after the loop, so a duplicate class throws before the shared
    // registry or owner_ changes.
    std::unordered_map<std::type_index, UIScreen*> byType;
    for (UIScreen* s : found) {
        const std::type_index type(typeid(*s));
        // Plain UIScreens may occur many times, so they stay out of the map: they still open and
        // close with states, but cannot be reached by class.
        if (type == std::type_index(typeid(UIScreen))) continue;
        auto [it, added] = byType.emplace(type, s);
        if (!added)
            throw std::runtime_error("UIManager: two screens of class " + s->typeName() + ", on '" +
                                     it->second->gameObject().path() + "' and on '" +
                                     s->gameObject().path() + "'; a scene holds one per class");
    }
    uiScreens = std::move(found);
    uiScreensByType = std::move(byType);
    owner_ = this;

    Bootstrap* bootstrap = Bootstrap::Instance();
    if (!bootstrap)
        engine().log().warning(
            "UIManager: no Bootstrap in the scene; screens are offered to no "
            "system and do not follow the game state");
    // Scene order, which is also the order the classes were registered in.
    for (UIScreen* s : uiScreens) {
        if (typeid(*s) == typeid(UIScreen)) continue;
        if (bootstrap) bootstrap->itemsToInject.push_back(InjectionItem::of(s));
        s->Subscribe();
    }
    if (bootstrap) {
        keep(bootstrap->StateEnterEvent.add(&UIManager::TryOpenScreenWithState));
        keep(bootstrap->StateExitEvent.add([](GameStateID) { CloseAllScreens(); }));
    }
    CloseAllScreens();
}

void UIManager::onDestroy() {
    // The registry is static: once another manager's start() has taken owner_, this one must not
    // clear the new entries.
    if (owner_ == this) {
        uiScreens.clear();
        uiScreensByType.clear();
        owner_ = nullptr;
    }
}

void UIManager::Forget(UIScreen* screen) {
    std::erase(uiScreens, screen);
    std::erase_if(uiScreensByType, [&](const auto& entry) { return entry.second == screen; });
}

void UIManager::OpenScreen(std::type_index type) {
    if (auto it = uiScreensByType.find(type); it != uiScreensByType.end()) it->second->Open();
}

void UIManager::CloseScreen(std::type_index type) {
    if (auto it = uiScreensByType.find(type); it != uiScreensByType.end()) it->second->Close();
}

void UIManager::CloseAllScreens() {
    // A copy: a screen's Close may destroy objects and so change the registry.
    const std::vector<UIScreen*> screens = uiScreens;
    // A screen destroyed by an earlier Close has left uiScreens through Forget, so the lookup
    // skips its stale pointer in the copy.
    for (UIScreen* s : screens)
        if (std::find(uiScreens.begin(), uiScreens.end(), s) != uiScreens.end()) s->Close();
}

void UIManager::TryOpenScreenWithState(GameStateID id) {
    const std::vector<UIScreen*> screens = uiScreens;
    for (UIScreen* s : screens)
        if (std::find(uiScreens.begin(), uiScreens.end(), s) != uiScreens.end())
            s->TryOpenWithState(id);
}

}  // namespace drill
