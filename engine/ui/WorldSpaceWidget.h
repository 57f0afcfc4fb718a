#pragma once
// Makes the widget on the same object hang at a point of the world: every late frame its pivot is
// placed on the screen point of its own object's world position, as the camera sees it. A point
// behind the camera hides nothing; it simply lands off screen.

#include "engine/core/Component.h"

namespace engine {

class Camera;

class WorldSpaceWidget : public Cloneable<WorldSpaceWidget> {
public:
    // The camera that sees the point; when unset, the first camera in the scene.
    Camera* camera = nullptr;

    // After every camera has moved for the frame (the camera brain included).
    static constexpr int kExecutionOrder = 20000;
    int executionOrder() const override { return kExecutionOrder; }

    // Moves the widget now (lateUpdate does this every frame).
    void follow();

    void lateUpdate() override { follow(); }
    void remapReferences(const CloneMap&) override {}
};

}  // namespace engine
