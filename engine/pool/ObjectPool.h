#pragma once
// Reuses copies of template objects instead of destroying and copying them again (path points
// are placed and discarded many times a dig).
//
//   engine.addService<engine::ObjectPool>();   // once
//   GameObject& p = engine::ObjectPool::of(engine).get(templ, position, rotation, parent);
//   ...
//   engine::ObjectPool::of(engine).release(p);
//
// An instance handed out belongs to the scene like any other object; the pool only remembers
// it. Someone else may destroy it: the pool then forgets it. A scene unload forgets everything.
//
// A released copy keeps nothing of its use: its tweens are dropped and its routines stopped,
// its components forget their state (Component::onReleasedToPool), and the next get gives it
// the template's scale, components switched on or off and children shown or hidden as in the
// template, with the pose and parent asked for.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/EngineService.h"

namespace engine {

class Engine;

class ObjectPool : public EngineService {
public:
    // The service installed on the engine; throws std::logic_error when there is none.
    static ObjectPool& of(Engine& engine);

    // A released copy of the template when there is one, else a new copy. Either way it comes
    // back active, under `parent` (null: a root), at that world pose, at the template's scale
    // (and, reused, with the template's switches: see above).
    GameObject& get(const GameObject& templ, glm::vec3 position, glm::quat rotation,
                    GameObject* parent = nullptr);
    // Deactivates the instance at once and keeps it for the next get of its template. An
    // object the pool did not hand out, or one released already, is logged and left alone.
    void release(GameObject& instance);
    // Released copies of this template wait under `holder` (null, the default: where they
    // were). A holder that lasts keeps them out of the scene's roots, which a level's clean-up
    // destroys.
    void keepReleasedUnder(const GameObject& templ, GameObject* holder);
    // Makes copies of the template until `count` are waiting, so that the gets that follow
    // copy nothing. They wait as released ones do (inactive, under the holder if any).
    void reserve(const GameObject& templ, std::size_t count);
    // Releases a copy in use whose template keeps its released copies under a holder (a level
    // being cleared gives those back instead of destroying them); true when it did. Anything
    // else is left alone, quietly.
    bool reclaim(GameObject& instance);

    // Copies of this template waiting to be reused.
    std::size_t releasedCount(const GameObject& templ) const;
    // Whether the pool handed out this object and has not had it back.
    bool isInUse(const GameObject& instance) const;

    void objectDestroyed(GameObject& object) override;
    void sceneUnloaded() override;

private:
    // Components switched on or off and children shown or hidden as in the template.
    static void restoreSwitches(const GameObject& templ, GameObject& copy);

    struct Record {
        const GameObject* templ;
        bool inUse;
    };

    std::unordered_map<const GameObject*, Record> instances_;
    std::unordered_map<const GameObject*, std::vector<GameObject*>> released_;  // by template
    std::unordered_map<const GameObject*, GameObject*> holders_;                // by template
    // Templates with copies handed out, and how many, so a destroyed object that is no
    // template costs no search.
    std::unordered_map<const GameObject*, std::size_t> copies_;
};

}  // namespace engine
