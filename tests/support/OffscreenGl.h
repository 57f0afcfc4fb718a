#pragma once
// Tests that draw do so in an off-screen window (SDL's off-screen driver unless one is chosen),
// so no display is needed; where no OpenGL context can be made there, they are skipped.

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/Window.h"

namespace testing_support {

// What stops an OpenGL context from being made off-screen, if anything.
inline std::optional<std::string> offscreenGlProblem() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return engine::Window::displayProblem();
}

}  // namespace testing_support

// In a test or a fixture's SetUp: skips it where no OpenGL context can be made off-screen.
#define SKIP_WITHOUT_OFFSCREEN_GL()                                             \
    do {                                                                        \
        if (auto problem = ::testing_support::offscreenGlProblem())             \
            GTEST_SKIP() << "no OpenGL context can be made here: " << *problem; \
    } while (0)
