#include "engine/pool/ObjectPool.h"

#include <algorithm>
#include <exception>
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
        restoreSwitches(templ, instance);
        // Posed before it wakes, so its onEnable sees where it stands.
        instance.transform().setLocalScale(templ.transform().localScale());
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
    // Inactive first: its routines stop and its components see onDisable, as for any object.
    instance.setActive(false);
    Engine& engine = instance.scene().engine();
    std::vector<GameObject*> stack{&instance};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        engine.notifyObjectReleased(*o);
        for (const auto& c : o->components()) {
            try {
                c->onReleasedToPool();
            } catch (...) {
                engine.reportException(c.get(), "onReleasedToPool", std::current_exception());
            }
        }
        for (GameObject* child : o->children()) stack.push_back(child);
    }
    if (auto holder = holders_.find(it->second.templ);
        holder != holders_.end() && instance.parent() != holder->second)
        instance.setParent(holder->second, false);
    released_[it->second.templ].push_back(&instance);
}

void ObjectPool::reserve(const GameObject& templ, std::size_t count) {
    auto holder = holders_.find(&templ);
    GameObject* under = holder == holders_.end() ? nullptr : holder->second;
    const Transform& t = templ.transform();
    std::vector<GameObject*> made;
    for (std::size_t waiting = releasedCount(templ); waiting < count; ++waiting) {
        GameObject& copy = templ.scene().instantiate(templ, t.position(), t.rotation(), under);
        // Asleep until handed out, then woken at its place.
        copy.setActive(false);
        instances_[&copy] = Record{&templ, false};
        ++copies_[&templ];
        made.push_back(&copy);
    }
    // Handed out in the order made (gets take from the back), so the first uses stand in the
    // scene in the order they were asked for, as new copies would; under the holder they stand
    // in the other order, the next one handed out last, so that taking it moves no sibling.
    if (under)
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            (*it)->setParent(nullptr, false);
            (*it)->setParent(under, false);
        }
    std::vector<GameObject*>& waiting = released_[&templ];
    waiting.insert(waiting.begin(), made.rbegin(), made.rend());
}

bool ObjectPool::reclaim(GameObject& instance) {
    auto it = instances_.find(&instance);
    if (it == instances_.end() || !it->second.inUse || !holders_.contains(it->second.templ))
        return false;
    release(instance);
    return true;
}

void ObjectPool::restoreSwitches(const GameObject& templ, GameObject& copy) {
    // The copy's tree is the template's unless its user added to it: only what still matches
    // is restored.
    const auto& from = templ.components();
    const auto& to = copy.components();
    if (from.size() == to.size())
        for (std::size_t i = 0; i < from.size(); ++i)
            if (to[i]->enabled() != from[i]->enabled()) to[i]->setEnabled(from[i]->enabled());
    const auto& templChildren = templ.children();
    const auto& copyChildren = copy.children();
    if (templChildren.size() != copyChildren.size()) return;
    for (std::size_t i = 0; i < templChildren.size(); ++i) {
        GameObject& child = *copyChildren[i];
        if (child.activeSelf() != templChildren[i]->activeSelf())
            child.setActive(templChildren[i]->activeSelf());
        restoreSwitches(*templChildren[i], child);
    }
}

void ObjectPool::keepReleasedUnder(const GameObject& templ, GameObject* holder) {
    if (holder)
        holders_[&templ] = holder;
    else
        holders_.erase(&templ);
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
    holders_.erase(&object);
    // A destroyed holder keeps nothing any more.
    std::erase_if(holders_, [&](const auto& entry) { return entry.second == &object; });
    if (auto count = copies_.find(&object); count != copies_.end()) {
        copies_.erase(count);
        std::erase_if(instances_, [&](const auto& entry) { return entry.second.templ == &object; });
    }
}

void ObjectPool::sceneUnloaded() {
    instances_.clear();
    released_.clear();
    copies_.clear();
    holders_.clear();
}

}  // namespace engine
