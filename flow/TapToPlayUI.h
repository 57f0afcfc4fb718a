#pragma once
// The tap screen: a full-screen tap area that starts the next dig.

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "framework/UIScreen.h"

namespace engine {
class Button;
}  // namespace engine

namespace drill {

class TapToPlayUI : public UIScreen {
public:
    // Set by the scene builder: the tap area.
    engine::Handle<engine::Button> tapArea;

    engine::Event<> OnTap;

    void Subscribe() override;
};

}  // namespace drill
