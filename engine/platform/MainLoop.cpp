#include "engine/platform/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/core/Log.h"
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

void browserFrame(void* arg) {
    auto* loop = static_cast<FrameLoop*>(arg);
    // The frame's log lines go to the console from here, at the foot of the call stack: a
    // console call records the stack (a DevTools client reads it), about a millisecond a
    // line from deep in a frame.
    Log::holdOutput(true);
    const bool more = loop->step();
    Log::holdOutput(false);
    if (more) return;
    emscripten_cancel_main_loop();
    const int code = loop->exitCode();
    delete loop;
    emscripten_force_exit(code);
}

void startFrames(void* loop) {
    // Frames come with the page's animation frames (fps 0): the browser paces them.
    emscripten_set_main_loop_arg(browserFrame, loop, 0, 0);
}

// The game's canvas, cleared to the page's black. (JavaScript: clang-format would break it.)
// clang-format off
EM_JS(void, clearCanvas, (), {
    var gl = Module["ctx"];
    if (gl) { gl.clearColor(0, 0, 0, 1); gl.clear(gl.COLOR_BUFFER_BIT); }
});
// clang-format on

}  // namespace

int runFrames(std::unique_ptr<FrameLoop> loop) {
    // The browser's compositor sets up its drawing of a WebGL canvas the first time it shows
    // one (3-5 ms of a software renderer's time, which fell in the frame after the game's
    // first): the cleared canvas is shown first, and the frames start a moment later.
    // main() returns normally after this call.
    clearCanvas();
    constexpr int kFirstFrameAfterMs = 20;
    emscripten_async_call(startFrames, loop.release(), kFirstFrameAfterMs);
    return 0;
}
#else
int runFrames(std::unique_ptr<FrameLoop> loop) {
    while (loop->step()) {
    }
    return loop->exitCode();
}
#endif

}  // namespace engine
