#pragma once
// A virtual camera: a placement the rendering camera can take. It follows a target at an
// offset, optionally damped, keeps its own rotation, and carries a Noise stage whose offset is
// added to what it hands to the camera (never to its own transform, so shakes do not drift).
// A CameraBrain on the rendering camera moves it and picks the live one.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Noise.h"

namespace engine {

class VirtualCamera : public Cloneable<VirtualCamera> {
public:
    // The transform to follow; none (or destroyed): the virtual camera stays where it is.
    Handle<Transform> follow;
    // Added to the target's world position.
    glm::vec3 followOffset{0.0f};
    // Which axes follow the target; on the others the camera keeps its own coordinate (a side
    // view that scrolls only up and down follows y alone).
    glm::bvec3 followAxes{true, true, true};
    // Seconds for the gap to the target to shrink to about a third; 0 snaps every frame.
    float damping = 0.0f;
    // The active virtual camera with the highest priority drives the camera.
    int priority = 10;

    Noise& noise() { return noise_; }
    const Noise& noise() const { return noise_; }

    // Moves towards the target and runs the noise on by dt. Called by the CameraBrain.
    void step(float dt);
    // Jumps to the target at once (the next step starts from there).
    void snap();

    glm::vec3 outputPosition() const;
    glm::quat outputRotation() const;

    void remapReferences(const CloneMap& map) override;
    // Sign in and out with the scene's camera brains.
    void onEnable() override;
    void onDisable() override;

private:
    Noise noise_;
    bool placed_ = false;
};

}  // namespace engine
