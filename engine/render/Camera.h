#pragma once
// A camera on a scene object: it looks along its object's +z axis. Perspective (vertical field
// of view in degrees) or orthographic (half the view height in world units). Screen points are
// pixels with the origin at the top-left corner, y down, over the engine's screen size.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Camera : public Cloneable<Camera> {
public:
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool o) { orthographic_ = o; }
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size; }
    float nearClip() const { return near_; }
    float farClip() const { return far_; }
    void setClipPlanes(float nearPlane, float farPlane) {
        near_ = nearPlane;
        far_ = farPlane;
    }
    glm::vec4 background() const { return background_; }
    void setBackground(glm::vec4 c) { background_ = c; }

    // Width / height of the engine's screen.
    float aspect() const;
    glm::mat4 view() const;
    glm::mat4 projection() const;

    // (x, y) in screen pixels, z = distance in front of the camera along its view axis.
    glm::vec3 screenToWorldPoint(glm::vec3 screen) const;
    // Returns (x, y) in pixels and z = distance in front of the camera.
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;

private:
    bool orthographic_ = false;
    float fieldOfView_ = 60.0f;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    glm::vec4 background_{0.1f, 0.1f, 0.12f, 1.0f};
};

}  // namespace engine
