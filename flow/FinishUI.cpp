/*
 * Passes a click on the next button, if one is set, to NextButtonClicked's listeners.
 */
#include "flow/FinishUI.h"

#include "engine/ui/Button.h"

namespace drill {

void FinishUI::Subscribe() {
    if (nextButton) keep(nextButton->onClick.add([this] { SendNextButtonClickEvent(); }));
}

void FinishUI::SendNextButtonClickEvent() {
    NextButtonClicked.raise();
}

}  // namespace drill
