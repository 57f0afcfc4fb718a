/*
 * Folds the queued pointer events, in order, into one frame's position, button state and edges.
 */
#include "engine/core/Input.h"

namespace engine {

void Input::beginFrame() {
    wentDown_ = false;
    wentUp_ = false;
    for (const Event& e : events_) {
        position_ = e.position;
        switch (e.kind) {
            case Kind::Press:
                // A press and release within one frame set both edges, though down_ ends false.
                if (!down_) wentDown_ = true;
                down_ = true;
                break;
            case Kind::Release:
                if (down_ || wentDown_) wentUp_ = true;
                down_ = false;
                break;
            case Kind::Move:
                break;
        }
    }
    events_.clear();
}

}  // namespace engine
