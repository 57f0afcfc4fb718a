#include "engine/pool/ObjectPool.h"

#include <algorithm>
#include "engine/core/Engine.h"

namespace engine {

ObjectPool& ObjectPool::of(Engine& engine) {
    return engine.service<ObjectPool>();
}

GameObject& ObjectPool::get(const GameObject& templ, glm::vec3 position, glm::quat rotation,
                            GameObject* parent) {
    auto free = released_.find(&templ);
    while (free != released_.end() && !free->second.empty()) {
        GameObject* candidate = free->second.back();
        free->second.pop_back();
        // Destroyed copies are dropped here rather than searched for when destroyed.
        auto record = instances_.find(candidate);
        if (record == instances_.end() || record->second.inUse || record->second.templ != &templ)
            continue;
        GameObject& instance = *candidate;
        record->second.inUse = true;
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
    ++copies_[&templ];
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
    if (it == released_.end()) return 0;
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(), [&](const GameObject* o) {
            auto record = instances_.find(o);
            return record != instances_.end() && !record->second.inUse &&
                   record->second.templ == &templ;
        }));
}

bool ObjectPool::isInUse(const GameObject& instance) const {
    auto it = instances_.find(&instance);
    return it != instances_.end() && it->second.inUse;
}

void ObjectPool::objectDestroyed(GameObject& object) {
    if (auto it = instances_.find(&object); it != instances_.end()) {
        if (auto count = copies_.find(it->second.templ);
            count != copies_.end() && --count->second == 0)
            copies_.erase(count);
        instances_.erase(it);
    }
    // A destroyed template's address may be reused by a new object: forget its copies (they
    // stay in the scene as ordinary objects).
    if (auto free = released_.find(&object); free != released_.end()) released_.erase(free);
    if (auto count = copies_.find(&object); count != copies_.end()) {
        copies_.erase(count);
        std::erase_if(instances_, [&](const auto& entry) { return entry.second.templ == &object; });
    }
}

void ObjectPool::sceneUnloaded() {
    instances_.clear();
    released_.clear();
    copies_.clear();
}

}  // namespace engine
