#pragma once
// Behaviour attached to a scene object. The engine calls the lifecycle callbacks below; the
// order among components is set by executionOrder() (lower first, then creation order).
//
//   awake()        once, when the object is first active in the scene (after a scene has
//                  been built, or at once for components added later)
//   onEnable()     each time the component becomes active and enabled (after awake)
//   start()        once, before the component's first frame
//   fixedUpdate()  every physics step;  update() every frame;  lateUpdate() after all updates
//   onDisable()    each time it stops being active and enabled
//   onDestroy()    once, when destroyed (also when its scene is unloaded)
//
// The base fixedUpdate/update/lateUpdate do nothing and tell the scene so: a component that
// does not override one is called once and then left out of that callback's walk, so objects
// with no per-frame work (path points, markers, colliders) cost nothing per frame. An override
// must therefore not call the base version.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
class Engine;
class GameObject;
class Scene;
class Transform;
struct Collision;
class CloneMap;
namespace detail {
struct Lifeline;
}  // namespace detail

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    // Lower runs first in every callback; components without one have 0.
    virtual int executionOrder() const { return 0; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool alive() const { return alive_; }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() { unusedCallbacks_ |= kFixedUpdateBit; }
    virtual void update() { unusedCallbacks_ |= kUpdateBit; }
    virtual void lateUpdate() { unusedCallbacks_ |= kLateUpdateBit; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    // The object went back to a pool, inactive, to be handed out again as if new: forget what
    // this use left (particles in flight, counters). Not called on a template's first copy.
    virtual void onReleasedToPool() {}

    // Physics callbacks, delivered after the physics step that detected them.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}

    // Copying a template object copies its components through this. The default cannot copy;
    // derive from Cloneable<Self> to make a component copyable.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }
    // After a copy, references to objects and components inside the copied hierarchy are
    // pointed at their copies.
    virtual void remapReferences(const CloneMap& /*map*/) {}

    // Routines owned by this component: the first step runs inside startRoutine.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    std::string typeName() const;

protected:
    // Copies settings only (the enabled flag); the copy belongs to no object yet.
    Component(const Component& other) : enabled_(other.enabled_) {}

    // Keeps a listener for as long as this component lives: it goes when the component is
    // destroyed, right after onDestroy (or earlier, with the event). A copy keeps none.
    void keep(Subscription subscription) { subscriptions_.push_back(std::move(subscription)); }

private:
    friend class GameObject;
    friend class Scene;
    friend const std::shared_ptr<detail::Lifeline>& lifelineOf(const Component&);

    static constexpr std::uint8_t kFixedUpdateBit = 1, kUpdateBit = 2, kLateUpdateBit = 4;

    GameObject* owner_ = nullptr;
    std::vector<Subscription> subscriptions_;
    // Made when the first handle to this component is; cut by the destructor.
    mutable std::shared_ptr<detail::Lifeline> lifeline_;
    std::uint64_t sequence_ = 0;
    std::uint8_t unusedCallbacks_ = 0;  // per-frame callbacks found to be the base ones
    bool enabled_ = true;
    bool alive_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;
};

// CRTP helper: a component that can be copied with its object copies itself by its copy
// constructor.
template <class Self, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

}  // namespace engine
