/*
 * Passes clicks on the tap area on as OnTap.
 */
#include "flow/TapToPlayUI.h"

#include "engine/ui/Button.h"

namespace drill {

void TapToPlayUI::Subscribe() {
    if (tapArea) keep(tapArea->onClick.add([this] { OnTap.raise(); }));
}

}  // namespace drill
