#pragma once
// The base of every engine facility (physics, tweens, widgets, the signal bus, a renderer). A
// service's header needs only this, not the whole frame driver of Engine.h.

namespace engine {

class GameObject;

// A facility plugged into the frame (physics, tweens, widgets, a renderer). Hooks run in the
// order the services were added.
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void physicsStep(float /*dt*/) {}
    virtual void beforeUpdate() {}  // after input, before update(): widgets route clicks here
    virtual void update(float /*dt*/) {}
    virtual void draw() {}
    virtual void sceneUnloaded() {}
    // An object is being destroyed (its components are still alive): drop references to it.
    virtual void objectDestroyed(GameObject& /*object*/) {}
    // An object went back to a pool to be handed out again: stop what runs on it.
    virtual void objectReleased(GameObject& /*object*/) {}
};

}  // namespace engine
