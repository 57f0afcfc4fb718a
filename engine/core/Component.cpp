#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() {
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
    if (owner_) owner_->scene().refreshActivation(*owner_);
}

bool Component::isActiveAndEnabled() const {
    return alive_ && enabled_ && owner_ && owner_->activeInHierarchy();
}

RoutineHandle Component::startRoutine(Routine routine) {
    return engine().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    if (handle != 0) engine().routines().stop(handle);
}

void Component::stopAllRoutines() {
    engine().routines().stopAll(this);
}

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Drop the namespaces of the class itself, not those inside template arguments.
    const std::size_t end = name.find('<');
    if (auto pos = name.rfind("::", end); pos != std::string::npos) name = name.substr(pos + 2);
    return name;
}

}  // namespace engine
