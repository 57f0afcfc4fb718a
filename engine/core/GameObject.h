#pragma once
// A scene object: a name, an active flag, a tag, a physics layer, a transform, a place in the
// hierarchy and a list of components. Objects are owned and created by their Scene.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
namespace detail {
struct Lifeline;
}  // namespace detail

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Survives scene loads (roots only).
    bool persistent() const { return persistent_; }
    void setPersistent(bool persistent) { persistent_ = persistent; }

    bool alive() const { return alive_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* child(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    // Finds a descendant by a slash-separated path of names, e.g. "Panel/OkButton".
    GameObject* find(const std::string& path) const;
    // Slash-separated names from the root down to this object.
    std::string path() const;
    // Reparents; the world pose is kept when worldPositionStays, else the local one.
    void setParent(GameObject* parent, bool worldPositionStays = true);

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        if constexpr (requires(T & t) { t.template componentCreatedAs<T>(); })
            ref.template componentCreatedAs<T>();
        attach(std::move(owned));
        return ref;
    }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    // This object or its nearest ancestor carrying a T.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

    // Depth-first, this object first; inactive objects only when includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (GameObject* c : children_)
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        if (includeInactive || activeInHierarchy()) collectInChildren(out, includeInactive);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Component;
    friend const std::shared_ptr<detail::Lifeline>& lifelineOf(const GameObject&);

    // Below an object already found active (or when inactive ones count too): a child's own
    // flag says whether it is, without walking up to the root again for every object.
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        for (const auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* c : children_)
            if (includeInactive || (c->activeSelf_ && c->alive_))
                c->collectInChildren(out, includeInactive);
    }

    void attach(std::unique_ptr<Component> component);

    Scene* scene_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool persistent_ = false;
    bool alive_ = true;
    std::uint64_t sequence_ = 0;
    std::size_t sceneSlot_ = 0;  // index in the scene's object list
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // Made when the first handle to this object (or its transform) is; cut by the destructor.
    mutable std::shared_ptr<detail::Lifeline> lifeline_;
};

}  // namespace engine
