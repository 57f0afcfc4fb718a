#pragma once
// The frame loop, handed to the platform. The desktop calls step() until it returns false; a
// browser page cannot block, so there step() is handed to the page's animation frames and
// runFrames() returns at once, with the loop owned by the platform from then on (everything it
// uses must be owned by it, not by the caller's stack, which is gone after the call).
//
//   class Game : public engine::FrameLoop { bool step() override; ... };
//   return engine::runFrames(std::make_unique<Game>(...));

#include <memory>

namespace engine {

class FrameLoop {
public:
    virtual ~FrameLoop() = default;
    // One frame; false ends the run.
    virtual bool step() = 0;
    // The process exit code once step() has returned false.
    virtual int exitCode() const { return 0; }
};

// Desktop: runs the frames, destroys the loop and returns its exit code. Browser: returns 0 at
// once; the loop runs on the page's frames, and when it ends it is destroyed and the runtime
// exits with its code.
int runFrames(std::unique_ptr<FrameLoop> loop);

}  // namespace engine
