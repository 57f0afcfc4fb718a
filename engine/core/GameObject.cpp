#include "engine/core/GameObject.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    if (lifeline_) lifeline_->alive = nullptr;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return alive_;
}

void GameObject::setLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    transform_.noteMoved();  // observers filter by layer
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->refreshActivation(*this);
}

GameObject* GameObject::find(const std::string& path) const {
    const auto slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (GameObject* c : children_) {
        if (!c->alive_ || c->name_ != head) continue;
        if (slash == std::string::npos) return c;
        if (GameObject* hit = c->find(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // The world pose is worked out only when it is to be kept.
    std::optional<std::pair<glm::vec3, glm::quat>> pose;
    if (worldPositionStays) pose.emplace(transform_.position(), transform_.rotation());
    if (parent_) {
        // From the back: an object that just joined a long list (a pool's waiting copies) is
        // found at once and leaves without the others moving.
        auto& siblings = parent_->children_;
        auto it = std::find(siblings.rbegin(), siblings.rend(), this);
        if (it != siblings.rend()) siblings.erase(std::next(it).base());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    transform_.noteMoved();
    if (pose) transform_.setPositionAndRotation(pose->first, pose->second);
    scene_->refreshActivation(*this);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    scene_->registerComponent(c);
}

}  // namespace engine
