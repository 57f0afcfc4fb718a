#include "engine/pool/ObjectPool.h"

#include <algorithm>

namespace engine {

ObjectPool& ObjectPool::of(Engine& engine) {
    return engine.service<ObjectPool>();
}

GameObject& ObjectPool::get(const GameObject& templ, glm::vec3 position, glm::quat rotation,
                            GameObject* parent) {
    auto free = released_.find(&templ);
    if (free != released_.end() && !free->second.empty()) {
        GameObject& instance = *free->second.back();
        free->second.pop_back();
        instances_[&instance].inUse = true;
        if (instance.parent() != parent) instance.setParent(parent, false);
        // Posed before it wakes, so its onEnable sees where it stands.
        instance.transform().setPositionAndRotation(position, rotation);
        instance.setActive(true);
        return instance;
    }
    GameObject& instance = templ.scene().instantiate(templ, position, rotation, parent);
    // A template kept inactive out of sight still hands out live copies.
    instance.setActive(true);
    instances_[&instance] = Record{&templ, true};
    return instance;
}

void ObjectPool::release(GameObject& instance) {
    auto it = instances_.find(&instance);
    if (it == instances_.end()) {
        instance.scene().engine().log().warning(
            "ObjectPool: '" + instance.path() +
            "' was not handed out by the pool; release ignored");
        return;
    }
    if (!it->second.inUse) {
        instance.scene().engine().log().warning("ObjectPool: '" + instance.path() +
                                                "' was released already; release ignored");
        return;
    }
    it->second.inUse = false;
    instance.setActive(false);
    released_[it->second.templ].push_back(&instance);
}

std::size_t ObjectPool::releasedCount(const GameObject& templ) const {
    auto it = released_.find(&templ);
    return it == released_.end() ? 0 : it->second.size();
}

bool ObjectPool::isInUse(const GameObject& instance) const {
    auto it = instances_.find(&instance);
    return it != instances_.end() && it->second.inUse;
}

void ObjectPool::objectDestroyed(GameObject& object) {
    if (auto it = instances_.find(&object); it != instances_.end()) {
        if (auto free = released_.find(it->second.templ); free != released_.end())
            std::erase(free->second, &object);
        instances_.erase(it);
    }
    // A destroyed template's address may be reused by a new object: forget its copies (they
    // stay in the scene as ordinary objects).
    if (auto free = released_.find(&object); free != released_.end()) released_.erase(free);
    std::erase_if(instances_, [&](const auto& entry) { return entry.second.templ == &object; });
}

void ObjectPool::sceneUnloaded() {
    instances_.clear();
    released_.clear();
}

}  // namespace engine
