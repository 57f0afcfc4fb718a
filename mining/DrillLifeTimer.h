#pragma once
// The lifetime timer that hangs beside the drill: a filled image showing the share of lifetime
// left (1 full, 0 empty). In the last seconds it warns: the fill turns red and the dial beats
// once a tick.

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Widget.h"

namespace engine {
class Image;
}  // namespace engine

namespace drill {

class DrillLifeTimer : public engine::Component {
public:
    engine::Handle<engine::Image> fillImage;  // set by the scene builder
    glm::vec4 warningColor{0.95f, 0.22f, 0.18f, 1.0f};

    // One beat of the warning: red from now on, and the dial swells and settles.
    void Warn();
    // Back to the timer's own look.
    void ClearWarning();
    // Every frame: the beat settles.
    void UpdateWarning(float dt);
    bool Warning() const { return warning_; }

private:
    void ApplyBeat();

    bool warning_ = false;
    bool saved_ = false;
    float beat_ = 0.0f;  // 1 at a tick, settling to 0
    glm::vec4 fillColor_{1.0f};
    glm::vec4 dialColor_{1.0f};
    engine::Rect dialRect_;
    engine::Rect fillRect_;
};

}  // namespace drill
