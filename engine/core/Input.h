#pragma once
// The primary pointer (first touch or left mouse button). The window, scripts and tests queue
// events; the frame driver applies them once per frame, before the frame callbacks.

#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Input {
public:
    // Screen pixels, origin at the top-left corner, y down.
    void press(glm::vec2 position) { events_.push_back({Kind::Press, position}); }
    void move(glm::vec2 position) { events_.push_back({Kind::Move, position}); }
    void release(glm::vec2 position) { events_.push_back({Kind::Release, position}); }

    bool pointerWentDown() const { return wentDown_; }
    // True while the pointer is down, and in every frame in which it went down.
    bool pointerHeld() const { return down_ || wentDown_; }
    bool pointerWentUp() const { return wentUp_; }
    glm::vec2 pointerPosition() const { return position_; }

    // Frame driver only.
    void beginFrame();

private:
    enum class Kind { Press, Move, Release };
    struct Event {
        Kind kind;
        glm::vec2 position;
    };
    std::vector<Event> events_;
    glm::vec2 position_{0.0f};
    bool down_ = false;
    bool wentDown_ = false;
    bool wentUp_ = false;
};

}  // namespace engine
