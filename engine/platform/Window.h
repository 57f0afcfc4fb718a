#pragma once
// The desktop window: the one platform entry point of the game. It opens an OpenGL window,
// feeds the mouse and touch into the engine's pointer, runs the engine's frames and shows
// them. A port to another platform writes these two functions again. F11 toggles full screen;
// Escape, Android's back key or closing the window ends the run between two frames.
//
//   if (auto problem = engine::Window::displayProblem()) { /* run headless or report */ }
//   engine::WindowOptions options;  options.title = "...";
//   int code = engine::Window::run(engine, options);  // returns when the window closes
//
// run() adds (once) and starts the Renderer service; the scene is drawn from the engine's
// services' draw hook, at the end of each frame. It does not call engine.quit(): the caller
// decides what closing the window means.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Pixels.h"

namespace engine {

class Engine;

struct WindowOptions {
    std::string title = "Drill";
    Pixels icon;  // empty: the platform's default
    // Window size in screen points; the engine's screen is the drawable size in pixels.
    int width = 540;
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;
    // Without vsync, wait out the rest of a 60th of a second after each frame (benchmarks
    // turn it off to see the frame's real cost).
    bool holdFrameRate = true;
    // Keep the engine's fixed frame step (repeatable frames, e.g. for screenshots); else the
    // clock follows real time.
    bool fixedStep = false;
    // Ask for an OpenGL ES 3.0 context first (the phone path); desktop OpenGL 3.3 core is
    // asked first otherwise. Either way the other is tried if the first fails.
    bool preferGLES = false;
    // Samples per pixel for smooth edges (0: off). Software renderers, which pay for every
    // sample on the CPU, get none unless multisampleOnSoftware.
    int multisample = 4;
    bool multisampleOnSoftware = false;
    // A TrueType font for widget text; empty: DejaVu Sans Bold from fonts-dejavu-core.
    std::string fontPath;
    // When set: once screenshotAfterSeconds of game time have passed, the frame is written
    // there as a PNG and run() returns 0 (non-zero if the file could not be written).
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
    // problem unless SDL_VIDEODRIVER=offscreen asks for it (screenshots on a server).
    static std::optional<std::string> displayProblem();
    // Opens the window and runs frames until it is closed (window close, Escape, Android back)
    // or the screenshot is written. Returns 0 on a normal end, 1 if no window or context could
    // be made (the reason goes to the engine's log) or the screenshot failed.
    static int run(Engine& engine, const WindowOptions& options);
};

}  // namespace engine
