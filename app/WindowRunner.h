#pragma once
// Runs the game in a desktop window (the mouse is the finger), or renders a screenshot.

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"

namespace drill {

// Returns the process exit code. With no display it says so in one line and suggests
// --headless.
int runWindow(const AppOptions& options, const HeadlessRun& run);

}  // namespace drill
