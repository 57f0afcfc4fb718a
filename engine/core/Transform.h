#pragma once
// Position, rotation and scale of a scene object relative to its parent. The world values are
// computed from the parent chain on demand; hierarchies in this game are shallow.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    glm::vec3 localPosition() const { return localPosition_; }
    glm::quat localRotation() const { return localRotation_; }
    glm::vec3 localScale() const { return localScale_; }
    void setLocalPosition(glm::vec3 p);
    void setLocalRotation(glm::quat r);
    void setLocalScale(glm::vec3 s);

    glm::vec3 position() const;
    glm::quat rotation() const;
    void setPosition(glm::vec3 world);
    void setRotation(glm::quat world);
    void setPositionAndRotation(glm::vec3 world, glm::quat rot);

    // Euler angles in degrees, applied z first, then x, then y (as a front-view 2D game
    // expects: a pure z angle reads back unchanged). Read back in [0, 360).
    glm::vec3 eulerAngles() const;
    void setEulerAngles(glm::vec3 degrees);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);

    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;
    glm::vec3 forward() const;  // +z of the object, in the world
    glm::vec3 up() const;
    glm::vec3 right() const;

    // Incremented on every change of this transform's own values, so observers (colliders,
    // renderers) can tell cheaply whether they need to sync.
    std::uint64_t version() const { return version_; }
    // Lists this transform with its scene's moved transforms (see Scene::takeMovedTransforms).
    void noteMoved();

    static glm::quat fromEuler(glm::vec3 degrees);
    static glm::vec3 toEuler(glm::quat q);

private:
    friend class Scene;
    void changed();

    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t version_ = 0;
    int movedSlot_ = -1;  // place in the scene's moved list, -1 when not listed
};

}  // namespace engine
