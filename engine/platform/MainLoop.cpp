#include "engine/platform/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

void browserFrame(void* arg) {
    auto* loop = static_cast<FrameLoop*>(arg);
    if (loop->step()) return;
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
