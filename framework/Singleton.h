#pragma once
// A scene component class with one reachable instance. When an instance wakes, it removes every
// other active instance of T in the scene and becomes the instance.

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace drill {

template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance() { return instance_; }

    void awake() override {
        for (T* other : scene().template findObjectsOfType<T>()) {
            if (other == this || !other->alive()) continue;
            engine().log().error(
                std::string("Found duplicate Singleton in scene hierarchy. Type of: ") +
                this->typeName() + " and GO name: " + other->gameObject().name() + "!");
            scene().destroyImmediate(other->gameObject());
            // A duplicate on this object or one of its ancestors takes this instance with it.
            if (!alive()) return;
        }
        SetInstance(static_cast<T*>(this));
    }

    void onApplicationQuit() override { instance_ = nullptr; }

    // Clearing on destruction keeps a scene reload from leaving a dangling instance behind.
    void onDestroy() override {
        if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
    }

protected:
    static void SetInstance(T* instance) { instance_ = instance; }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace drill
