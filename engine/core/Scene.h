#pragma once
// The scene: owns every scene object, keeps components in callback order, and runs their
// lifecycle for the frame driver. Objects are enumerated depth-first from the roots in creation
// order ("scene order").

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace engine {

class Engine;

// Maps originals to copies while a template is being copied.
class CloneMap {
public:
    GameObject* map(GameObject* original) const;
    Component* map(Component* original) const;
    template <class T>
    T* mapAs(T* original) const {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(map(static_cast<Component*>(original)));
        else
            return map(original);
    }
    template <class T>
    T* mapAs(const Handle<T>& original) const {
        return mapAs(original.get());
    }

private:
    friend class Scene;
    std::unordered_map<const void*, void*> objects_;
};

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }

    GameObject& createObject(std::string name, GameObject* parent = nullptr);

    // Deep copy of a template object with its children and components. The copy's root gets
    // the given pose (world) and parent; its active flag is copied from the template.
    GameObject& instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                            GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);

    // Destroyed at the end of the frame.
    void destroy(GameObject& object);
    // Destroyed now: onDestroy runs, the object leaves the hierarchy and every search at once.
    void destroyImmediate(GameObject& object);

    // While a batch is open, awake() is held back until the batch ends, so a scene built in
    // code behaves like one loaded from a file: every object exists before anything wakes.
    void beginBatch() { ++batch_; }
    void endBatch();

    std::vector<GameObject*> roots() const;
    // Objects by path from a root, e.g. "Canvas/Upgrades/BuyButton".
    GameObject* find(const std::string& path) const;

    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* r : roots())
            if (includeInactive || r->activeInHierarchy())
                r->collectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (GameObject* r : roots())
            if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    // ---- frame driver interface ----
    void startPending(const std::function<void(Component&, const char*, std::exception_ptr)>& err);
    void forEachActive(void (Component::*callback)(),
                       const std::function<void(Component&, const char*, std::exception_ptr)>& err);
    void flushDestroyed();
    // Destroys every object but the persistent ones (a scene unload).
    void clear(bool keepPersistent);
    void notifyQuit();

    std::size_t objectCount() const { return objects_.size() - holes_; }

    // ---- for the one observer that mirrors world poses (the physics world) ----
    // The transforms whose own values changed, or whose object was reparented or given another
    // layer, since the last call; each listed once, in no particular order. The observer
    // walks the subtrees of these instead of every object it mirrors.
    std::vector<Transform*> takeMovedTransforms();
    bool hasMovedTransforms() const { return !moved_.empty(); }
    void noteMoved(Transform& t);

private:
    friend class GameObject;
    friend class Component;

    void registerComponent(Component& c);
    void wake(Component& c);
    void refreshActivation(GameObject& root);
    // One object's components, woken or switched off as its place in the hierarchy says.
    void refreshComponents(GameObject& object);
    void destroyTree(GameObject& object);
    void bury(GameObject& object);
    void compact();
    GameObject& cloneTree(const GameObject& original, GameObject* parent, CloneMap& map,
                          std::vector<std::pair<const Component*, Component*>>& pairs,
                          GameObject** created);
    const std::vector<Component*>& ordered();
    // The components that may still have work in one per-frame callback, in callback order.
    std::vector<Component*>& callbackList(int index);
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
    };
    GameObject& instantiate(const GameObject& original, GameObject* parent,
                            std::optional<Pose> pose);

    void forgetMoved(Transform& t);
    // Frees destroyed objects, the oldest first: every one, or (at the end of a frame) a share
    // of them, so that a burst (the hundreds a restart clears) is freed over a few frames.
    // Nothing may point at their components once they are freed; handles read null at once.
    void releaseGraveyard(bool all);

    Engine* engine_;
    // Before objects_: destroyed objects leave this list as they go.
    std::vector<Transform*> moved_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Destroyed objects leave a hole (null) in objects_, so a destroy costs no search; the list
    // is compacted once the holes are half of it.
    std::size_t holes_ = 0;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> ordered_;
    bool orderDirty_ = true;
    // Per callback (fixedUpdate, update, lateUpdate): ordered_ less what uses the base one.
    std::vector<Component*> callbackLists_[3];
    bool callbackListsDirty_ = true;
    // Registered and not yet started: what startPending looks at.
    std::vector<Component*> unstarted_;
    std::vector<Component*> pendingAwake_;
    std::uint64_t nextSequence_ = 0;
    int batch_ = 0;
};

}  // namespace engine
