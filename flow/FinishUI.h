#pragma once
// The screen shown when the drill reaches the finish line; its button moves on to the tally.

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "framework/UIScreen.h"

namespace engine {
class Button;
}  // namespace engine

namespace drill {

class FinishUI : public UIScreen {
public:
    // Set by the scene builder.
    engine::Handle<engine::Button> nextButton;

    engine::Event<> NextButtonClicked;

    void Subscribe() override;
    void SendNextButtonClickEvent();
};

}  // namespace drill
