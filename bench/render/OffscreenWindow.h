#pragma once
// The window benchmarks draw in an off-screen window (SDL's off-screen driver unless one is
// chosen), through the real window layer, so no display is needed.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/platform/Window.h"

namespace bench {

// False, with the benchmark skipped and why, where no OpenGL context can be made off-screen.
inline bool offscreenWindowReady(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (auto problem = engine::Window::displayProblem()) {
        state.SkipWithError(problem->c_str());
        return false;
    }
    return true;
}

}  // namespace bench
