#pragma once
// The screen registry. At start-up it finds every screen, registers them by class, offers them
// to the systems for injection, lets each hook up its controls, opens screens with the states
// they are configured for and closes every screen when a state is left. The registry is
// class-wide so that any code can open a screen by class; it lives as long as the scene.

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "framework/GameStateID.h"
#include "framework/UIScreen.h"

namespace drill {

class Bootstrap;

class UIManager : public engine::Component {
public:
    // Every screen found at start-up, in scene order, plain UIScreens included.
    static inline std::vector<UIScreen*> uiScreens;
    // The found screens whose class is not UIScreen itself, by concrete class.
    static inline std::unordered_map<std::type_index, UIScreen*> uiScreensByType;

    template <class T>
    static void OpenScreen() {
        OpenScreen(std::type_index(typeid(T)));
    }
    template <class T>
    static void CloseScreen() {
        CloseScreen(std::type_index(typeid(T)));
    }
    // Do nothing when no screen of that class is registered.
    static void OpenScreen(std::type_index type);
    static void CloseScreen(std::type_index type);
    static void CloseAllScreens();

    // The registered screen of class T; throws when there is none.
    template <class T>
    static T* GetUIScreen() {
        auto it = uiScreensByType.find(std::type_index(typeid(T)));
        if (it == uiScreensByType.end())
            throw std::out_of_range(std::string("UIManager: no screen of class ") +
                                    typeid(T).name() + " is registered");
        return static_cast<T*>(it->second);
    }

    // A screen being destroyed leaves the registry, so no state change reaches it afterwards.
    static void Forget(UIScreen* screen);

    void start() override;
    // Clears the registry (a reloaded scene starts clean) and leaves Bootstrap's events.
    void onDestroy() override;

private:
    static void TryOpenScreenWithState(GameStateID id);
    static inline UIManager* owner_ = nullptr;
};

}  // namespace drill
