/*
 * Holds position, rotation and scale relative to the parent object and derives the world values on
 * each request by walking up the parents; nothing is cached. World setters convert through the
 * parent and end in the local setters. These call changed(), which raises version_ and lists the
 * transform with the scene.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
constexpr float kDegToRad = 0.0174532924f;
constexpr float kRadToDeg = 57.29578f;

float wrapDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // fmod keeps the sign, so -30 becomes 330. A tiny negative such as -0.000001 rounds to exactly
    // 360 when 360 is added, and this brings it back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::changed() {
    ++version_;
    noteMoved();
}

void Transform::noteMoved() {
    // A destroyed object's memory lives to the end of the frame; it is never listed again.
    if (movedSlot_ < 0 && owner_->alive()) owner_->scene().noteMoved(*this);
}

void Transform::setLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    changed();
}

void Transform::setLocalRotation(glm::quat r) {
    localRotation_ = glm::normalize(r);
    changed();
}

void Transform::setLocalScale(glm::vec3 s) {
    localScale_ = s;
    changed();
}

glm::mat4 Transform::localToWorld() const {
    // Read from right to left: a point is scaled, then rotated, then moved, and only then passes
    // through the parent's matrix.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1.0f), localScale_);
    if (const Transform* p = parent()) return p->localToWorld() * m;
    return m;
}

glm::mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

glm::vec3 Transform::position() const {
    if (const Transform* p = parent()) return p->transformPoint(localPosition_);
    return localPosition_;
}

glm::quat Transform::rotation() const {
    if (const Transform* p = parent()) return p->rotation() * localRotation_;
    return localRotation_;
}

// Goes through the inverse of the parent's matrix, so no ancestor may have a zero scale on any
// axis.
void Transform::setPosition(glm::vec3 world) {
    if (const Transform* p = parent())
        setLocalPosition(p->inverseTransformPoint(world));
    else
        setLocalPosition(world);
}

void Transform::setRotation(glm::quat world) {
    if (const Transform* p = parent())
        setLocalRotation(glm::inverse(p->rotation()) * world);
    else
        setLocalRotation(world);
}

void Transform::setPositionAndRotation(glm::vec3 world, glm::quat rot) {
    setPosition(world);
    setRotation(rot);
}

glm::quat Transform::fromEuler(glm::vec3 d) {
    const glm::quat qx = glm::angleAxis(d.x * kDegToRad, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(d.y * kDegToRad, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(d.z * kDegToRad, glm::vec3(0, 0, 1));
    // Turns about z first, then x, then y; toEuler depends on this order.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::toEuler(glm::quat q) {
    // Inverse of fromEuler: R = Ry * Rx * Rz. glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the value just past 1, where asin would give NaN.
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    // Angles come back in one standard form, not always as given: (120, 0, 0) returns as (60, 180,
    // 180), the same rotation.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold z into y
        // Near x = 90 or -90, y and z turn about the same axis and only their combination can be
        // read: (90, 30, 10) returns as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg)};
}

glm::vec3 Transform::eulerAngles() const {
    return toEuler(rotation());
}
void Transform::setEulerAngles(glm::vec3 degrees) {
    setRotation(fromEuler(degrees));
}
glm::vec3 Transform::localEulerAngles() const {
    return toEuler(localRotation_);
}
void Transform::setLocalEulerAngles(glm::vec3 degrees) {
    setLocalRotation(fromEuler(degrees));
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

// The three axes use the rotation alone, so they keep unit length whatever the scale.
glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}

}  // namespace engine
