#pragma once
// Put on the rendering camera's object: in the late frame, after everything that moves
// targets (updates, routines, tweens, other late updates), it steps every active virtual
// camera and moves its own object to the live one's output. The live one is the active,
// enabled virtual camera with the highest priority (the first in scene order on a tie).

#include "engine/core/Component.h"

namespace engine {

class VirtualCamera;

class CameraBrain : public Cloneable<CameraBrain> {
public:
    // Late enough to run after the game's own late updates.
    static constexpr int kExecutionOrder = 10000;
    int executionOrder() const override { return kExecutionOrder; }

    void lateUpdate() override;
    // The virtual camera that drove the last late frame, or null.
    VirtualCamera* live() const;
};

}  // namespace engine
