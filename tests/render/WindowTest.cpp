// The window itself: full screen and back. Runs off-screen unless SDL_VIDEODRIVER names a
// driver (under Xvfb with no window manager: SDL_VIDEODRIVER=x11 xvfb-run ...).

#include "engine/platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "tests/support/OffscreenGl.h"

namespace {

TEST(Window, LeavingFullScreenPutsTheWindowBackAtItsSize) {
    SKIP_WITHOUT_OFFSCREEN_GL();
    engine::Engine engine;
    engine.registerScene(0, [](engine::Scene&) {});
    engine.loadSceneNow(0);
    engine::WindowOptions options;
    options.width = 300;
    options.height = 400;
    options.vsync = false;
    std::string error;
    auto window = engine::Window::open(engine, options, error);
    ASSERT_TRUE(window) << error;
    ASSERT_TRUE(window->step());
    const engine::ScreenSize before = window->windowSize();
    const engine::ScreenSize screenBefore = engine.screen();
    window->toggleFullscreen();
    window->step();
    window->toggleFullscreen();
    window->step();
    EXPECT_EQ(window->windowSize().width, before.width);
    EXPECT_EQ(window->windowSize().height, before.height);
    EXPECT_EQ(engine.screen().width, screenBefore.width);
    EXPECT_EQ(engine.screen().height, screenBefore.height);
}

}  // namespace
