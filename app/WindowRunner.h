#pragma once
// Runs the game in a desktop window (the mouse is the finger), or renders a screenshot.

#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/platform/MainLoop.h"

namespace drill {

// Returns the process exit code. With no display it says so in one line and suggests
// --headless.
int runWindow(const AppOptions& options, const HeadlessRun& run);

// The game in a window, opened and ready for its first frame: what runWindow() runs, for a
// benchmark of the start. Null, with `error` set, when no window could be opened.
class WindowGameLoop : public engine::FrameLoop {
public:
    virtual engine::Engine& engine() = 0;
};
std::unique_ptr<WindowGameLoop> openWindowGame(const AppOptions& options, const HeadlessRun& run,
                                               std::string& error);

}  // namespace drill
