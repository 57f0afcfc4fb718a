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

}  // namespace

int runFrames(std::unique_ptr<FrameLoop> loop) {
    // Frames come with the page's animation frames (fps 0): the browser paces them.
    // simulate_infinite_loop 0: main() returns normally after this call.
    emscripten_set_main_loop_arg(browserFrame, loop.release(), 0, 0);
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
