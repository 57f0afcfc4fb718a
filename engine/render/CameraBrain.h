#pragma once
// Put on the rendering camera's object: in the late frame, after everything that moves
// targets (updates, routines, tweens, other late updates), it steps every active virtual
// camera and moves its own object to the live one's output. The live one is the active,
// enabled virtual camera with the highest priority (the first to become active on a tie).
// Virtual cameras sign in and out as they become active, so no frame searches the scene.

#include <vector>

#include "engine/core/Component.h"

namespace engine {

class VirtualCamera;

class CameraBrain : public Cloneable<CameraBrain> {
public:
    // Late enough to run after the game's own late updates.
    static constexpr int kExecutionOrder = 10000;
    int executionOrder() const override { return kExecutionOrder; }

    void awake() override;
    void lateUpdate() override;
    // The virtual camera that drove the last late frame, or null.
    VirtualCamera* live() const;

    // Called by virtual cameras as they become active or stop being active.
    void add(VirtualCamera* camera);
    void remove(VirtualCamera* camera);

    // A copy starts with no cameras: they sign in when they become active.
    CameraBrain() = default;
    CameraBrain(const CameraBrain& other) : Cloneable<CameraBrain>(other) {}

private:
    std::vector<VirtualCamera*> cameras_;
};

}  // namespace engine
