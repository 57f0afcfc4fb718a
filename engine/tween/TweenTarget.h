#pragma once
// What a tween animates, as far as killing and clean-up are concerned: `key` is the address
// that Tweens::killTarget matches (the transform, the widget, the label), and `object` is the
// scene object whose destruction drops the tween silently.

#include <cstddef>

#include "engine/core/GameObject.h"

namespace engine {

struct TweenTarget {
    const void* key = nullptr;
    GameObject* object = nullptr;

    TweenTarget() = default;
    TweenTarget(std::nullptr_t) {}
    TweenTarget(const Transform* transform)
        : key(transform), object(transform ? &transform->gameObject() : nullptr) {}
    TweenTarget(const Component* component)
        : key(component), object(component ? &component->gameObject() : nullptr) {}
    // Any other address: matched by killTarget, never dropped on its own.
    TweenTarget(const void* address) : key(address) {}
    TweenTarget(const void* address, GameObject& owner) : key(address), object(&owner) {}
};

}  // namespace engine
