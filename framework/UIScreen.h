#pragma once
// The base of every screen: one content object switched on to open the screen and off to close
// it. UIManager registers screens at start-up, opens them with their states and closes them on
// every state exit.
//
// A screen class that overrides awake() or onDestroy() calls the base version first.

#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "framework/GameStateID.h"
#include "framework/IUIScreen.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace drill {

class UIScreen : public engine::Component, public IUIScreen {
public:
    // Settings
    bool shouldOpenWithState = false;
    // Take the content from the first child; set it off to name `screen` yourself.
    bool getScreenFromChild = true;
    engine::Handle<engine::GameObject> screen;
    std::vector<GameStateID> statesToOpenWith;

    // Elements: the two flags only matter to the scene editor; the lists are always used.
    bool hideElementsOnOpen = false;
    bool showElementsOnHide = false;
    std::vector<engine::Handle<engine::GameObject>> elementsToHideOnOpen;
    std::vector<engine::Handle<engine::GameObject>> elementsToShowOnHide;

    // Built at creation from statesToOpenWith.
    std::set<GameStateID> statesMap;

    void Open() override;
    void Close() override;
    // Called once by UIManager at start-up: attach buttons and controls to the screen's events.
    virtual void Subscribe() {}

    // Opens if configured to open with id; never closes.
    void TryOpenWithState(GameStateID id);

    // Fixes the content object and the state set. Throws when getScreenFromChild is on and
    // the object has no child.
    void awake() override;
    void onDestroy() override;
};

}  // namespace drill
