#pragma once
// The window: the one platform entry point of the game. It opens an OpenGL window (in the
// browser: the page's canvas with a WebGL 2 context), feeds the mouse and touch into the
// engine's pointer, runs one engine frame per step() and shows it. F11 toggles full screen;
// Escape, Android's back key or closing the window ends the run between two frames.
//
//   if (auto problem = engine::Window::displayProblem()) { /* run headless or report */ }
//   engine::WindowOptions options;  options.title = "...";
//   std::string error;
//   auto window = engine::Window::open(engine, options, error);  // null: see error
//   while (window->step()) {}                  // or hand step() to engine::runFrames
//
// open() adds (once) and starts the Renderer service; the scene is drawn from the engine's
// services' draw hook, at the end of each frame. The window never calls engine.quit(): the
// caller decides what closing the window means.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Pixels.h"

namespace engine {

class Engine;

struct WindowOptions {
    std::string title = "Drill";
    Pixels icon;  // empty: the platform's default
    // Window size in screen points; the engine's screen is the drawable size in pixels. In the
    // browser the page sizes the canvas and these are ignored.
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;
    // Without vsync, wait out the rest of a 60th of a second after each frame (benchmarks
    // turn it off to see the frame's real cost). The browser paces frames itself.
    bool holdFrameRate = true;
    // Keep the engine's fixed frame step (repeatable frames, e.g. for screenshots); else the
    // clock follows real time.
    bool fixedStep = false;
    // Ask for an OpenGL ES 3.0 context first (the phone path); desktop OpenGL 3.3 core is
    // asked first otherwise. Either way the other is tried if the first fails. The browser
    // always gets WebGL 2 (ES 3.0).
    bool preferGLES = false;
    // Samples per pixel for smooth edges (0: off). Software renderers, which pay for every
    // sample on the CPU, get none unless multisampleOnSoftware.
    int multisample = 4;
    bool multisampleOnSoftware = false;
    // A TrueType font for widget text; empty: DejaVu Sans Bold from fonts-dejavu-core.
    std::string fontPath;
    // A folder where what the renderer makes at every start (baked textures) is kept for the
    // next; empty: nothing is kept. Not used in the browser, whose files live in its storage.
    std::string cacheDir;
    // When set: once screenshotAfterSeconds of game time have passed, the frame is written
    // there as a PNG and the run ends with 0 (non-zero if the file could not be written).
    std::string screenshotPath;
    double screenshotAfterSeconds = 0.0;
    // Called before every frame, after the window's own input: a scripted finger hooks in here.
    std::function<void()> beforeFrame;
    // Called after every frame is drawn, before it is shown; returning false ends the run.
    std::function<bool()> afterFrame;
};

class Window {
public:
    // nullopt if a window with an OpenGL context can be opened, else a one-line reason. With
    // no display SDL would fall back to its invisible offscreen driver: that counts as a
    // problem unless SDL_VIDEODRIVER=offscreen asks for it (screenshots on a server). The
    // browser answers from the page, without a probe context of its own. Without probeContext
    // only the display is checked and no context is made (the game's start-up: a context that
    // cannot be made is then reported by open(), and the start does not pay for two).
    static std::optional<std::string> displayProblem(bool probeContext = true);

    // Opens the window and its context and starts the renderer; null if either could not be
    // made (the reason in `error` and in the engine's log).
    static std::unique_ptr<Window> open(Engine& engine, const WindowOptions& options,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // One frame: the window's events, the engine's frame, the screenshot when due, showing it.
    // False once the run has ended (window closed, Escape, screenshot written, afterFrame).
    bool step();
    // 0 after a normal end; 1 when the screenshot could not be written.
    int result() const { return result_; }

    // Full screen on or off (F11). Leaving it puts the window back at its place and size.
    void toggleFullscreen();
    // The window's size in window points.
    ScreenSize windowSize() const;

    // open() and step() until the end; returns the result, or 1 when no window could be made.
    // Desktop only (a browser page cannot block): the browser goes through engine::runFrames.
    static int run(Engine& engine, const WindowOptions& options);

private:
    struct Platform;
    Window(Engine& engine, const WindowOptions& options);

    Engine* engine_;
    WindowOptions options_;
    std::unique_ptr<Platform> platform_;
    int result_ = 0;
    bool running_ = true;
};

}  // namespace engine
