/*
 * Implements the parts of a component that reach through its owner to the scene and engine, so the
 * accessors and routine calls need a component already attached to an object.
 */
#include "engine/core/Component.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeName.h"

namespace engine {

Component::~Component() {
    // Handles share the lifeline, so clearing its pointer tells them the component has gone.
    if (lifeline_) lifeline_->alive = nullptr;
}

Transform& Component::transform() const {
    return owner_->transform();
}
Scene& Component::scene() const {
    return owner_->scene();
}
Engine& Component::engine() const {
    return owner_->scene().engine();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // A fresh copy has no owner yet, so only its flag changes.
    if (owner_) owner_->scene().refreshActivation(*owner_);
}

bool Component::isActiveAndEnabled() const {
    return alive_ && enabled_ && owner_ && owner_->activeInHierarchy();
}

RoutineHandle Component::startRoutine(Routine routine) {
    return engine().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    // Handle 0 is ignored before the engine is looked up.
    if (handle != 0) engine().routines().stop(handle);
}

void Component::stopAllRoutines() {
    engine().routines().stopAll(this);
}

std::string Component::typeName() const {
    return shortTypeName(typeid(*this));
}

}  // namespace engine
