/*
 * Turns the camera's lens settings and its object's pose into view and projection matrices, and
 * maps points between screen pixels and world space. The two point conversions do not use the
 * matrices but repeat the same geometry in camera space, so a change to one side must be made in
 * the other. Nothing is cached: screen size and pose are read on every call.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Camera space has x right, y up and z forward; OpenGL's eye space looks down -z.
const glm::mat4 kFlipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));

glm::vec2 screenPixels(const Camera& camera) {
    const ScreenSize s = camera.engine().screen();
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

}  // namespace

float Camera::aspect() const {
    const glm::vec2 px = screenPixels(*this);
    return px.y > 0.0f ? px.x / px.y : 1.0f;
}

glm::mat4 Camera::view() const {
    const Transform& t = transform();
    const glm::mat4 pose =
        glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The pose leaves out the object's scale, so scaling the object does not scale the view.
    return kFlipZ * glm::inverse(pose);
}

glm::mat4 Camera::projection() const {
    const float a = aspect();
    if (orthographic_)
        return glm::ortho(-orthographicSize_ * a, orthographicSize_ * a, -orthographicSize_,
                          orthographicSize_, near_, far_);
    return glm::perspective(glm::radians(fieldOfView_), a, near_, far_);
}

glm::vec3 Camera::screenToWorldPoint(glm::vec3 screen) const {
    const glm::vec2 px = screenPixels(*this);
    // On a 1080 x 1920 screen, pixel (270, 480) becomes (-0.5, 0.5).
    const glm::vec2 ndc(2.0f * screen.x / px.x - 1.0f, 1.0f - 2.0f * screen.y / px.y);
    const float depth = screen.z;
    // In perspective at 90 degrees and depth 10 this is 10; at depth 0 every pixel lands on the
    // camera's position.
    const float halfHeight =
        orthographic_ ? orthographicSize_ : std::tan(glm::radians(fieldOfView_) * 0.5f) * depth;
    const glm::vec3 local(ndc.x * halfHeight * aspect(), ndc.y * halfHeight, depth);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
    const Transform& t = transform();
    const glm::vec3 local = glm::conjugate(t.rotation()) * (world - t.position());
    float halfHeight = orthographicSize_;
    if (!orthographic_) {
        // A point in the camera's own plane has no screen position; keep it finite.
        const float depth = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
        // Behind the camera this is negative and mirrors x and y, so callers must check the
        // returned z.
        halfHeight = std::tan(glm::radians(fieldOfView_) * 0.5f) * depth;
    }
    const glm::vec2 ndc(local.x / (halfHeight * aspect()), local.y / halfHeight);
    const glm::vec2 px = screenPixels(*this);
    return {(ndc.x + 1.0f) * 0.5f * px.x, (1.0f - ndc.y) * 0.5f * px.y, local.z};
}

}  // namespace engine
